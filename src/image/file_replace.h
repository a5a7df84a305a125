#pragma once
// Replaces a file only by a complete new one: the bytes go to a temporary
// file of this run's own, created exclusively in the same folder, which is
// renamed over the old file once every byte is written and the file closed
// cleanly. Two runs writing the same file at once never share a temporary
// file, so the file is always the whole work of one of them. On any failure
// the old file stays as it was and the temporary file is removed; a signal
// that ends the process meanwhile removes it too. Temporary files that runs
// killed outright left behind are removed by the next replacement in their
// folder, once their process is gone.

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "common/interrupt.h"

namespace korvan {

struct ByteRange {
  const std::uint8_t* data;
  std::size_t size;
};

// Why a file could not be written; `none` when it was.
enum class WriteFailure { none, no_permission, disk_full, read_only, folder_missing, is_folder, other };

// What an immediate end of the process says once the new file is in place:
// `note` is armed with `text` (see NoteOnInterrupt) as the file is
// replaced, and stays armed.
struct ReplacementNote {
  NoteOnInterrupt* note = nullptr;
  const char* text = nullptr;
};

WriteFailure replace_file(const std::string& path, std::span<const ByteRange> parts, ReplacementNote told = {});

// The temporary file `attempt` of process `process` for `path`:
// "<path>.<process>-<attempt>.tmp".
std::string temporary_name(const std::string& path, unsigned long process, int attempt);
// The process whose temporary file for some path P is named P + `suffix`;
// none when `suffix` is not ".<process>-<attempt>.tmp".
std::optional<unsigned long> temporary_owner(std::string_view suffix);

// Removes the temporary files beside `path` of processes for which
// `process_exists` says no; a file that cannot be removed stays.
void remove_leftover_temporaries(const std::string& path,
                                 const std::function<bool(unsigned long)>& process_exists);

// The reason in German, for the user, without a line feed.
std::string write_failure_reason(WriteFailure failure);

// Platform variant; reports a failure through errno.
// Renames `from` to `to`, replacing `to` if it exists.
bool rename_over(const std::string& from, const std::string& to);
// Whether process `id` may still run: false only when the system says
// there is no such process.
bool process_exists(unsigned long id);
// The regular files in the folder of `path` whose names begin with the
// name of `path`, as paths that begin with the folder of `path`.
std::vector<std::string> files_named_after(const std::string& path);

}  // namespace korvan
