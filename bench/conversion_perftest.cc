// In-process timing of the conversion on generated guides, with the
// incremental algorithms and with the simple scanning and sorting ones they
// replace: the same guides as run_bench.sh (seed 1, air times from 13
// October 2003), one eighth of a capacity-filling guide and all of it.
//
//   korvan-conversion-perftest --benchmark_filter=fast
//   korvan-conversion-perftest --benchmark_filter='reference/movieguide'
//
// The simple algorithms grow with the square of the events once the image
// nears its capacity; their capacity-filling runs take many seconds.

#include <benchmark/benchmark.h>

#include <map>
#include <string>
#include <string_view>
#include <utility>

#include "channels/channel_table.h"
#include "common/clock.h"
#include "common/console.h"
#include "guide/conversion.h"
#include "guide_generator.h"

namespace korvan::bench {
namespace {

class SilentConsole final : public Console {
 public:
  void out(std::string_view) override {}
  void err(std::string_view) override {}
};

enum class Part { kEighth, kFull };

struct GeneratedGuide {
  std::string text;
  GuideStats stats;
};

// Guides are made once per process and kept for every benchmark.
const GeneratedGuide& guide(GuideFormat format, Part part) {
  static std::map<std::pair<GuideFormat, Part>, GeneratedGuide> made;
  const auto key = std::make_pair(format, part);
  if (const auto found = made.find(key); found != made.end()) return found->second;

  GuideOptions options;
  options.format = format;
  options.seed = 1;
  options.start = CivilDate{2003, 10, 13};
  if (format == GuideFormat::kTvgenial) options.days = 45;
  options.fill = true;
  const ChannelTable table;
  if (part == Part::kEighth) {
    GuideStats full = generate_guide(options, table, [](std::string_view) {});
    options.fill = false;
    options.programmes = full.programmes / 8;
  }
  GeneratedGuide generated;
  generated.stats = generate_guide(options, table,
                                   [&](std::string_view bytes) { generated.text.append(bytes); });
  return made.emplace(key, std::move(generated)).first->second;
}

void convert(benchmark::State& state, GuideFormat format, Part part, Algorithms algorithms) {
  const GeneratedGuide& input = guide(format, part);
  const ChannelTable table;
  const FixedClock clock(CalendarDate{2003, 10, 13});
  SilentConsole console;
  std::int32_t events = 0;
  for (auto _ : state) {
    Conversion conversion(table, clock, console, algorithms);
    GuidesInMemory guides;
    guides.add("guide.txt", input.text);
    const ConversionResult result = conversion.convert(guides, "guide.txt", "", nullptr);
    benchmark::DoNotOptimize(result.image.data());
    events = conversion.stores().event_count;
  }
  if (events != input.stats.events) state.SkipWithError("events differ from the prediction");
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) *
                          static_cast<std::int64_t>(input.text.size()));
  state.counters["events"] = static_cast<double>(events);
}

void register_all() {
  const std::pair<GuideFormat, const char*> formats[] = {{GuideFormat::kMovieguide, "movieguide"},
                                                         {GuideFormat::kTvgenial, "tvgenial"}};
  const std::pair<Part, const char*> parts[] = {{Part::kEighth, "eighth"}, {Part::kFull, "full"}};
  const std::pair<Algorithms, const char*> algorithms[] = {{Algorithms::fast, "fast"},
                                                           {Algorithms::reference, "reference"}};
  for (const auto& [algorithm, algorithm_name] : algorithms) {
    for (const auto& [format, format_name] : formats) {
      for (const auto& [part, part_name] : parts) {
        const std::string name = std::string(algorithm_name) + '/' + format_name + '/' + part_name;
        auto* benchmark = benchmark::RegisterBenchmark(
            name.c_str(), [format = format, part = part, algorithm = algorithm](benchmark::State& state) {
              convert(state, format, part, algorithm);
            });
        benchmark->Unit(benchmark::kMillisecond)->UseRealTime();
        if (algorithm == Algorithms::reference) benchmark->Iterations(1);
      }
    }
  }
}

}  // namespace
}  // namespace korvan::bench

int main(int argc, char** argv) {
  korvan::bench::register_all();
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
