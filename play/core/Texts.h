/*
 * Holds the player's messages as zero-terminated arrays, which the stream code hands to
 * ReportError when an operation fails. Being inline constexpr, each is one array shared by the
 * units that include it. The banner alone carries a "$" end mark; the usage text has none, so it
 * must go out by a route that stops at the zero byte or takes a length.
 */
#pragma once
// The player's own fixed texts: start-up, command line, play set-up and streams.

namespace play {

inline constexpr char TEXT_ABORTING[] = "Aborting";
inline constexpr char TEXT_MALLOC_TOO_BIG[] = "malloc too big";
// Flush reports this when the system writes fewer bytes than were pending yet returns no error.
inline constexpr char TEXT_DISK_FULL[] = "Disk full";
inline constexpr char TEXT_INVALID_NUMBER[] = "Invalid number";
inline constexpr char TEXT_NUMBER_RANGE[] = "Number must be in range 0-65535";
inline constexpr char TEXT_SPEED_RANGE[] = "Speed must be in range 0-255";
inline constexpr char TEXT_UNKNOWN_OPTION[] = "Unknown command line option";
inline constexpr char TEXT_UNKNOWN_TYPE[] = "Unknown .FLI type";
inline constexpr char TEXT_NO_ADAPTER[] = "Could not identify SVGA card";
inline constexpr char TEXT_NEED_512K[] = "Need 512k VGA RAM to play SVGA .fli";

// Buffered streams.
inline constexpr char TEXT_BAD_MODE[] = "Bad mode in fopen";
// Slots 3 to 19 hold 17 streams; opening one more gives this.
inline constexpr char TEXT_OUT_OF_STREAMS[] = "Out of stream handles";
// Covers a handle of 20 or more as well as an empty slot.
inline constexpr char TEXT_BAD_STREAM_HANDLE[] = "Bad stream handle";

// Printed with the system's "$"-ended text output.
inline constexpr char BANNER[] =
    "Drovaskel 640x480x256 FLICK & Zemlark Player.  Version 0.6\r\n"
    "Copyright (c) 2026 the Flick porting team. All rights reserved.\r\n"
    "\r\n$";

inline constexpr char USAGE_TEXT[] =
    "Use: PLAY filename [-sn] [-ln] [-g]\r\n"
    "\r\n"
    "During playback:\r\n"
    "     ESC            -  exits animation\r\n"
    "     1 - 9          -  varies playback speed (1 is the fastest)\r\n"
    "     0              -  play at default speed\r\n"
    "     PgUp / PgDown  -  increase / decrease palette luminence\r\n"
    "     Home           -  reset the palette\r\n"
    "     End            -  toggles greyscale mode\r\n"
    "\r\n"
    "Command line options:\r\n"
    "     -sn            -  change the playback speed n = 0-255\r\n"
    "     -ln            -  number of loops to play n = 0-65535\r\n"
    "     -g             -  stay in graphics mode once done\r\n";

}  // namespace play
