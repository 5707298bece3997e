// New claims and the family member and provider lists.
#include "main_window/program.h"

namespace vx {

void Program::createClaimWindows() {}
void Program::loadNameLists() {}
void Program::loadProviderLists() {}
void Program::openNewClaim() {}
void Program::openNamesMaintenance() {}
void Program::openProvidersMaintenance() {}

} // namespace vx
