#include "engine/export/ExportDialogs.h"

#include <atomic>

namespace
{
std::atomic<ExportDialogs*> installedDialogs { nullptr };
}

void setExportDialogs (ExportDialogs* dialogs) noexcept
{
    installedDialogs.store (dialogs);
}

ExportDialogs* getExportDialogs() noexcept
{
    return installedDialogs.load();
}
