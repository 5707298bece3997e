#pragma once
// The checks and conversions of the values typed into a claim, in one
// include: the date checks and money.  The key filters of the boxes are the
// windows' (ui_util/key_filters.h).

#include "store/dates.h"
#include "store/money.h"
