#pragma once
// Builds EPG images for the tests from a plain description of their
// contents, with every length, offset and fill computed from the layout.
// Tests then break single bytes of a sound image to see each rule caught.
// It knows the layout on its own, apart from the image writer and the
// checker, so that it can test both.

#include <cstdint>
#include <string>
#include <vector>

namespace korvan::check::test_images {

struct TestTitle {
  std::uint8_t genre = 0;
  std::uint8_t duration_hours = 0;  // BCD byte as stored
  std::uint8_t duration_minutes = 0;
  std::string title;
  std::string subtitle;     // none when empty
  std::string description;  // no description record when empty
};

struct TestEvent {
  std::uint8_t hour = 0;    // BCD byte as stored
  std::uint8_t minute = 0;  // BCD byte as stored, bit 7 included
  std::uint8_t av_flags = 0;
  int title = 0;  // index into TestImage::titles
};

struct TestDay {
  std::uint16_t day_number = 0;
  std::vector<TestEvent> events;
};

struct TestService {
  std::uint16_t service_id = 0;
  std::vector<TestDay> days;
};

struct TestNetwork {
  std::uint16_t original_network_id = 0;
  std::uint16_t transport_stream_id = 0;
  std::vector<TestService> services;
};

struct TestImage {
  std::vector<TestNetwork> networks;
  std::vector<TestTitle> titles;
};

std::vector<std::uint8_t> build_test_image(const TestImage& image);

// The one-event image of a Drama "Nachtzug", episode "Teil 1", on ZDF at
// 20:15 on 15 October 2003, byte for byte as the format describes it (the
// fixture file the other tests read too).
std::vector<std::uint8_t> worked_example_bytes();

// Several networks, services, days, repeats, records with and without
// subtitle and description, odd and even text lengths.
TestImage varied_image();

// Two services over two days whose figures are known: on 53000 (2003-12-27)
// the first service has a gap of 3:15 from 08:45, an event of 0:00 at 08:30
// inside an earlier one (one overlap), and on 53001 a programme from 23:00
// that runs two hours past midnight; the second service has on 53001 an
// event of 0:00 and one of 0:45 that start together (no overlap).
TestImage gaps_and_overlaps_image();

// The worked example and the varied image broken at random (bytes set,
// bits flipped, cut, zeros put in, end markers or zeros made), and random
// bytes of every size below 200, some with the magic: `count` images, the
// same ones for the same seed.
std::vector<std::vector<std::uint8_t>> damaged_images(std::uint32_t seed, int count);

}  // namespace korvan::check::test_images
