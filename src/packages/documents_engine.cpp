#include "packages/documents_engine.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <dlfcn.h>
#include <mutex>

// Set by the build: the module's file name, and the folder it is installed
// in relative to the folder of the installed programs.
#ifndef VORANTIX_DOCUMENTS_MODULE_NAME
#define VORANTIX_DOCUMENTS_MODULE_NAME "vorantix-documents.so"
#endif
#ifndef VORANTIX_DOCUMENTS_MODULE_DIR
#define VORANTIX_DOCUMENTS_MODULE_DIR "../lib/vorantix"
#endif

namespace vx::documents_engine {

namespace {

const QString Lead = QStringLiteral("the program's documents module cannot be loaded: ");

struct Loaded {
    std::mutex mutex;
    bool tried = false;
    QString override; // useModuleFile
    const docmodule::Functions* functions = nullptr;
    FileStatus problem;
};

Loaded& loaded() {
    static Loaded l;
    return l;
}

// The folder of the running executable, as the kernel knows it.
QString executableDir() {
    const QString exe = QFileInfo(QStringLiteral("/proc/self/exe")).canonicalFilePath();
    return exe.isEmpty() ? QString() : QFileInfo(exe).absolutePath();
}

// The loader's reason without the file's name in front (the FileStatus
// names it).
QString loaderReason(const QString& path) {
    const char* e = ::dlerror();
    QString why = e ? QString::fromLocal8Bit(e) : QStringLiteral("unknown reason");
    const QString prefix = path + QStringLiteral(": ");
    if (why.startsWith(prefix))
        why.remove(0, prefix.size());
    return why;
}

FileStatus load(const QString& path, const docmodule::Functions*& out) {
    // Never looked for through the library path or the working directory.
    if (!QFileInfo(path).isAbsolute())
        return FileStatus::failure(path, Lead + QStringLiteral("not an absolute path"));
    void* handle = ::dlopen(QFile::encodeName(path).constData(), RTLD_NOW | RTLD_LOCAL);
    if (!handle)
        return FileStatus::failure(path, Lead + loaderReason(path));
    using Entry = const docmodule::Functions* (*)(int*);
    auto entry = reinterpret_cast<Entry>(::dlsym(handle, "vorantix_documents_module"));
    if (!entry) {
        const QString why = loaderReason(path);
        ::dlclose(handle);
        return FileStatus::failure(path, Lead + why);
    }
    int version = 0;
    const docmodule::Functions* table = entry(&version);
    if (version != docmodule::Version || !table) {
        ::dlclose(handle);
        return FileStatus::failure(
            path, Lead + QStringLiteral("it is of version %1, this program needs version %2")
                             .arg(version)
                             .arg(docmodule::Version));
    }
    // Kept loaded for the rest of the run.
    out = table;
    return FileStatus::success();
}

// Where the module is looked for: beside the executable, then where it is
// installed; the first that exists is loaded.
QString modulePath() {
    const QString name = QStringLiteral(VORANTIX_DOCUMENTS_MODULE_NAME);
    const QString dir = executableDir();
    if (dir.isEmpty())
        return QStringLiteral("/") + name;
    const QString beside = dir + QLatin1Char('/') + name;
    if (QFileInfo::exists(beside))
        return beside;
    return QDir::cleanPath(dir + QStringLiteral("/" VORANTIX_DOCUMENTS_MODULE_DIR "/") + name);
}

} // namespace

const docmodule::Functions* functions(FileStatus* problem) {
    Loaded& l = loaded();
    const std::lock_guard<std::mutex> lock(l.mutex);
    if (!l.tried) {
        l.tried = true;
        l.problem = load(l.override.isEmpty() ? modulePath() : l.override, l.functions);
    }
    if (problem)
        *problem = l.problem;
    return l.functions;
}

void useModuleFile(const QString& path) {
    Loaded& l = loaded();
    const std::lock_guard<std::mutex> lock(l.mutex);
    l.override = path;
    l.tried = false;
    l.functions = nullptr;
    l.problem = FileStatus::success();
}

} // namespace vx::documents_engine
