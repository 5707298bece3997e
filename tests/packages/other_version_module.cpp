// A documents module of another version than the programs': the loader
// must refuse it without calling any of its functions (all null here).
#include "documents_module/documents_module.h"

namespace {
const vx::docmodule::Functions Table{};
} // namespace

extern "C" __attribute__((visibility("default"))) const vx::docmodule::Functions*
vorantix_documents_module(int* version) {
    *version = vx::docmodule::Version + 1;
    return &Table;
}
