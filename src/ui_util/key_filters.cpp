/*
 * Each filter looks at one character code alone and hands it back unchanged or as 0, so callers
 * keep no state between keystrokes.
 */
#include "ui_util/key_filters.h"

namespace vx {

namespace {
bool isDigit(int code) {
    return code >= '0' && code <= '9';
}
} // namespace

int FilterDateKey(int code) {
    return code == '-' || isDigit(code) ? code : 0;
}

int FilterAmountKey(int code) {
    return code == '.' || isDigit(code) ? code : 0;
}

int FilterDigitKey(int code) {
    return isDigit(code) ? code : 0;
}

// One range is enough, as '/' (47) lies between '.' (46) and '0' (48).
int filterReportDateKey(int code) {
    return code >= '.' && code <= '9' ? code : 0;
}

int filterNothingKey(int) {
    return 0;
}

} // namespace vx
