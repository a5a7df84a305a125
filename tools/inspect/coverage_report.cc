/*
 * Turns measured coverage figures into German text for the console. service_coverage_text builds
 * one line from a ServiceCoverage, using the two time formatters for the gap, and print_coverage
 * sets that line under each service's label before the totals and byte limits. Services are
 * matched to their figures by position alone, so contents and coverage must describe the same
 * image in the same order.
 */
#include "inspect/coverage_report.h"

#include <cstdio>

#include "common/dates.h"
#include "inspect/service_names.h"

namespace korvan::inspect {
namespace {

std::string day_text(std::int64_t mjd) { return iso_date(civil_from_mjd(mjd)); }

std::string counted(std::size_t count, const char* one, const char* many) {
  return std::to_string(count) + " " + (count == 1 ? one : many);
}

}  // namespace

std::string hours_and_minutes(int minutes) {
  char text[16];
  std::snprintf(text, sizeof text, "%d:%02d", minutes / 60, minutes % 60);
  return text;
}

std::string clock_time(int minute_of_day) {
  char text[16];
  std::snprintf(text, sizeof text, "%02d:%02d", minute_of_day / 60, minute_of_day % 60);
  return text;
}

std::string service_coverage_text(const check::ServiceCoverage& service) {
  std::string text = day_text(service.first_day) + " bis " + day_text(service.last_day) + ": ";
  // Both ends count: days 53000 to 53003 span 4, so a service holding 2 of them reads "2 von 4
  // Tagen", while one holding all of them reads "4 Tage".
  const std::int64_t span = service.last_day - service.first_day + 1;
  if (span == service.days_held) {
    text += counted(static_cast<std::size_t>(service.days_held), "Tag", "Tage");
  } else {
    text += std::to_string(service.days_held) + " von " + counted(static_cast<std::size_t>(span), "Tag", "Tagen");
  }
  text += ", " + counted(service.events, "Sendetermin", "Sendetermine") + " (";
  if (service.fewest_events_per_day == service.most_events_per_day) {
    text += std::to_string(service.most_events_per_day);
  } else {
    text += std::to_string(service.fewest_events_per_day) + " bis " + std::to_string(service.most_events_per_day);
  }
  text += " je Tag), ";
  // A longest_gap of 0 means there is no gap; the gap's day and start are then not read.
  if (service.longest_gap > 0) {
    text += "längste Lücke " + hours_and_minutes(service.longest_gap) + " am " + day_text(service.longest_gap_day) +
            " ab " + clock_time(service.longest_gap_start);
  } else {
    text += "keine Lücke";
  }
  text += ", " + counted(service.overlaps, "Überschneidung", "Überschneidungen");
  return text;
}

void print_coverage(const check::ImageContents& contents, const check::ImageCoverage& coverage,
                    const ChannelTable& channels, Console& console) {
  // Runs on across networks without a reset, because coverage.services is one flat list. It must
  // hold an entry for every service in contents.
  std::size_t index = 0;
  std::string out;
  for (const check::NetworkGroup& network : contents.networks) {
    for (const check::ServiceGroup& service : network.services) {
      out += service_label(channels, network, service) + "\n  " + service_coverage_text(coverage.services[index++]) +
             "\n";
    }
  }
  console.out(out);
  console.print("\nGesamt: %s\n", check::coverage_summary(coverage).c_str());
  console.print("Grenzen der Konvertierung: Index und Titel %llu von %llu Bytes, Beschreibungen %llu von %llu Bytes\n",
                static_cast<unsigned long long>(coverage.title_index_bytes),
                static_cast<unsigned long long>(coverage.title_index_limit),
                static_cast<unsigned long long>(coverage.description_bytes),
                static_cast<unsigned long long>(coverage.description_limit));
}

}  // namespace korvan::inspect
