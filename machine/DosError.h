#pragma once
// DOS error codes as INT 21h reports them in AX with the carry flag set.
#include <cstdint>

namespace machine {

enum DosError : uint16_t {
  DOS_OK = 0,
  DOS_INVALID_FUNCTION = 1,
  DOS_FILE_NOT_FOUND = 2,
  DOS_PATH_NOT_FOUND = 3,
  DOS_NO_HANDLES = 4,
  DOS_ACCESS_DENIED = 5,
  DOS_INVALID_HANDLE = 6,
  DOS_MCB_DESTROYED = 7,
  DOS_NO_MEMORY = 8,
  DOS_INVALID_BLOCK = 9,
  DOS_INVALID_ENVIRONMENT = 10,
  DOS_INVALID_FORMAT = 11,
  DOS_INVALID_ACCESS = 12,
  DOS_INVALID_DATA = 13,
  DOS_INVALID_DRIVE = 15,
  DOS_REMOVE_CURRENT_DIR = 16,
  DOS_NOT_SAME_DEVICE = 17,
  DOS_NO_MORE_FILES = 18,
  DOS_WRITE_FAULT = 29,
  DOS_READ_FAULT = 30,
  DOS_FILE_EXISTS = 80,
};

// A result of a DOS service: a value, or an error code (never both).
template <class T>
struct DosResult {
  T value{};
  uint16_t error = DOS_OK;
  bool ok() const { return error == DOS_OK; }
  static DosResult fail(uint16_t code) { return DosResult{T{}, code}; }
};

}  // namespace machine
