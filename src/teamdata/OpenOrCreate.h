#pragma once

#include <cstdint>
#include <optional>

namespace tvm {

class KeyedFile;
class SystemUi;
struct ErrorState;

// Opens file for a procedure about to use it, mending a locked, missing or damaged file
// where it can; every failure it cannot mend ends the program after a standard warning.
// An omitted overrideCreate (nullopt) differs from 0.
void openOrCreate(SystemUi &ui, ErrorState &error, KeyedFile &file,
                  std::optional<std::uint8_t> overrideCreate = std::nullopt,
                  std::optional<std::uint8_t> overrideOpenMode = std::nullopt);

}  // namespace tvm
