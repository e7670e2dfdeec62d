#include "play/script/Script.h"

namespace play {

// The interpreter is not part of this build yet: a script file plays nothing.
uint16_t PlayScript(Player&) { return 0; }

}  // namespace play
