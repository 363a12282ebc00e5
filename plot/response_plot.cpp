#include "plot/response_plot.h"
