// libFuzzer main of one target; VX_FUZZ_TARGET names it (see targets.h).
#include "targets.h"

#include <QDir>
#include <QTemporaryDir>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>

namespace {
const vxfuzz::Target* target = nullptr;
std::unique_ptr<QTemporaryDir> dir;
} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    for (const vxfuzz::Target& t : vxfuzz::targets())
        if (std::strcmp(t.name, VX_FUZZ_TARGET) == 0)
            target = &t;
    if (!target)
        std::abort();
    // Every input writes and syncs files: a RAM disk keeps that cheap.
    const QString base =
        QDir(QStringLiteral("/dev/shm")).exists() ? QStringLiteral("/dev/shm") : QDir::tempPath();
    dir = std::make_unique<QTemporaryDir>(base + QStringLiteral("/vorantix-fuzz-XXXXXX"));
    if (!dir->isValid())
        std::abort();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const QString broken = target->run(
        dir->path(), QByteArrayView(reinterpret_cast<const char*>(data), qsizetype(size)));
    if (!broken.isEmpty()) {
        std::fprintf(stderr, "%s: %s\n", VX_FUZZ_TARGET, broken.toLocal8Bit().constData());
        std::abort();
    }
    return 0;
}
