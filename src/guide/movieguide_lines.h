#pragma once
// The keyword lines of a Movieguide programme block: title, episode (with
// duration and genre) and the sound and picture formats.

#include <cstdint>
#include <string_view>

#include "common/console.h"
#include "guide/programme_draft.h"

namespace korvan {

// "Titel: ..." with the keyword's length: clears the programme, sets the
// title bit and the title.
void handle_title_line(std::string_view line, std::size_t keyword_length, ProgrammeDraft& draft);

// "Episode: ...": duration (behind "Länge: "), genre (behind "- Genre:")
// and episode title. An unknown genre is reported on the console.
void handle_episode_line(std::string_view line, ProgrammeDraft& draft, Console& console);

// "Bild- und Tonformate: ...": the sound and picture flags.
void handle_format_line(std::string_view line, ProgrammeState& programme);

}  // namespace korvan
