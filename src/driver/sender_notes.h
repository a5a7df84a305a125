#pragma once
// What the reading of "sender.txt" noticed, for the user on standard error:
// where the reading stopped although rows follow, and every row whose
// numbers are not what the line says or that no receiver service can carry.

#include "channels/channel_table.h"
#include "common/console.h"

namespace korvan {

// One line each, as notes (quiet mode drops them).
void show_sender_notes(const SenderTextReport& report, Console& console);

}  // namespace korvan
