#pragma once
// The single-instance lock lives below the model, beside the data file routines that ask it.
#include "data/SingleInstance.h"
