#pragma once
// Where things live in the 1 MiB: the fixed places of the DOS and BIOS model.
#include "machine/Memory.h"

namespace machine::layout {

constexpr uint32_t INTERRUPT_TABLE = 0x00000;  // 4 bytes (offset, segment) per vector
constexpr Seg BIOS_DATA = 0x0040;
constexpr Seg EMS_DRIVER = 0x0060;       // the manager's device header: "EMMXXXX0" at offset 0Ah
constexpr Seg PARENT = 0x0070;           // where a program returns to when it ends
constexpr Seg FIRST_MCB = 0x0080;        // the arena's first memory control block
constexpr Seg BIOS_ROM = 0xF000;
constexpr uint16_t DUMMY_IRET = 0xFF53;  // the BIOS's do-nothing interrupt handler
constexpr Seg VIDEO_WINDOW = 0xA000;     // conventional memory ends here at most

constexpr FarPtr PARENT_RESUME{0x0000, PARENT};

}  // namespace machine::layout
