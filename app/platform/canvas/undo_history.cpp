// The history is templates only; this unit compiles its header on its own.
#include "platform/canvas/undo_history.h"
