#include "look/FontCollections.h"

#include <fontconfig/fontconfig.h>
#include <juce_graphics/juce_graphics.h>
#include <mutex>

namespace
{
juce::Array<juce::File> findInstalledCollections()
{
    juce::Array<juce::File> collections;
    if (FcInit() == FcFalse)
        return collections;

    auto* pattern = FcPatternCreate();
    auto* objects = FcObjectSetBuild (FC_FILE, nullptr);
    if (auto* fonts = FcFontList (nullptr, pattern, objects))
    {
        for (int i = 0; i < fonts->nfont; ++i)
        {
            FcChar8* path = nullptr;
            if (FcPatternGetString (fonts->fonts[i], FC_FILE, 0, &path) != FcResultMatch)
                continue;
            juce::File file (juce::String::fromUTF8 (reinterpret_cast<const char*> (path)));
            if (file.hasFileExtension ("ttc;otc"))
                collections.addIfNotAlreadyThere (file);
        }
        FcFontSetDestroy (fonts);
    }
    FcObjectSetDestroy (objects);
    FcPatternDestroy (pattern);
    return collections;
}

// JUCE scans a folder by file extension only, and reads every face of what it takes; links
// named ".otf" let it take the collections as they are.
juce::File linkCollectionsForJuce (const juce::Array<juce::File>& collections)
{
    auto cacheHome = juce::SystemStats::getEnvironmentVariable ("XDG_CACHE_HOME", {});
    auto cache = cacheHome.startsWithChar ('/') ? juce::File (cacheHome)
                                                : juce::File ("~").getChildFile (".cache");
    auto folder = cache.getChildFile ("tavro-halvora").getChildFile ("font-collections");
    folder.createDirectory();
    for (auto& collection : collections)
    {
        auto name = collection.getFullPathName().replaceCharacter ('/', '_').trimCharactersAtStart ("_");
        auto link = folder.getChildFile (name + ".otf");
        if (link.getLinkedTarget() != collection)
        {
            link.deleteFile();
            collection.createSymbolicLink (link, true);
        }
    }
    return folder;
}

// JUCE forgets its font list at shut-down; this marker goes with it, so a later
// initialisation in the same process scans again.
struct CollectionsKnownMarker;
CollectionsKnownMarker* marker = nullptr;
std::mutex markerLock;

struct CollectionsKnownMarker : private juce::DeletedAtShutdown
{
    ~CollectionsKnownMarker() override
    {
        const std::lock_guard<std::mutex> lock (markerLock);
        marker = nullptr;
    }
};
} // namespace

void makeFontCollectionsKnown()
{
    const std::lock_guard<std::mutex> lock (markerLock);
    if (marker != nullptr)
        return;

    static const auto collections = findInstalledCollections();
    if (! collections.isEmpty())
        juce::Typeface::scanFolderForFonts (linkCollectionsForJuce (collections));
    marker = new CollectionsKnownMarker();
}
