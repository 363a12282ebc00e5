#include "plot/cursor_readout.h"
