#pragma once
// The checks and conversions of the values typed into a claim, in one
// include: the key filters of the boxes, the date checks and money.

#include "store/dates.h"
#include "store/money.h"
#include "ui_util/key_filters.h"
