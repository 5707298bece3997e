#include "platform/system_info.h"

#include <sys/sysinfo.h>

#include <cstdio>
#include <cstring>

namespace vx {

qint64 freeMemoryKB() {
    // MemAvailable counts the page cache the kernel would give back, which
    // is what a program can really get; sysinfo()'s free RAM is the fallback
    // for kernels without it.  /proc is not a data file, so plain stdio.
    if (std::FILE* f = std::fopen("/proc/meminfo", "r")) {
        char line[256];
        qint64 kb = -1;
        while (std::fgets(line, sizeof line, f)) {
            long long value = 0;
            if (std::sscanf(line, "MemAvailable: %lld kB", &value) == 1) {
                kb = value;
                break;
            }
        }
        std::fclose(f);
        if (kb >= 0)
            return kb;
    }
    struct sysinfo info;
    std::memset(&info, 0, sizeof info);
    if (sysinfo(&info) != 0)
        return 0;
    return qint64(info.freeram) * qint64(info.mem_unit) / 1024;
}

bool hasMathCoprocessor() {
    return true;
}
bool enhancedMode() {
    return true;
}

} // namespace vx
