#include "engine/HVFile.h"

std::atomic<HVFileDelegate*> HVFile::registeredDelegate { nullptr };
