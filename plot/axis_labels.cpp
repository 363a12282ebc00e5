#include "plot/axis_labels.h"
