#pragma once
// The script interpreter's own fixed texts.

namespace play {

inline constexpr char TEXT_OUTSIDE_IMAGE[] = "Script reads outside its 16,384-byte image";
inline constexpr char TEXT_BAD_CHOICE_ENTRY[] = "Choice list entry of an unknown kind";

// How a script routine's run ended when it did not return.
inline constexpr char TEXT_ROUTINE_BUDGET[] = "Script routine ran past its instruction budget";
inline constexpr char TEXT_ROUTINE_BREAK[] = "Script routine stopped by Ctrl-Break";
inline constexpr char TEXT_ROUTINE_HALTED[] = "Script routine halted the processor";
inline constexpr char TEXT_ROUTINE_INVALID_OPCODE[] = "Script routine ran an invalid opcode";
inline constexpr char TEXT_ROUTINE_DIVIDE[] = "Script routine raised a divide error";
inline constexpr char TEXT_ROUTINE_PROTECTION[] = "Script routine raised a general protection fault";
inline constexpr char TEXT_ROUTINE_FAULT[] = "Script routine raised a processor fault";

}  // namespace play
