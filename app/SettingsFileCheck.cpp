#include "app/SettingsFileCheck.h"

#include "engine/StrictUtf8.h"

#include <cstring>
#include <set>

namespace settingsFileCheck
{
namespace
{
// The structure of the text as JUCE's XmlDocument would walk it, without its recursion: every
// '<' that it could take for a tag is found here too, so the depth found here is at least the
// depth it reaches. Whatever could make it read differently (a DTD, CDATA, an entity of any
// other form than the five named ones and character references) or never end (a processing
// instruction inside an element) counts as damage.
class Scan
{
public:
    Scan (const char* text, size_t size) : position (text), end (text + size) {}

    bool isShallow()
    {
        int depth = 0;
        while (position < end)
        {
            if (*position == '&')
            {
                if (! entity())
                    return false;
            }
            else if (*position != '<')
                ++position;
            else if (startsWith ("<!--"))
            {
                // the end is looked for after the opening, as JUCE does: "<!-->" opens only
                position += 4;
                if (! skipPast ("-->"))
                    return false;
            }
            else if (startsWith ("<?"))
            {
                // inside an element JUCE skips it, then steps back before it to read text: for ever
                position += 2;
                if (depth > 0 || ! skipPast ("?>"))
                    return false;
            }
            else if (startsWith ("<!"))
                return false;
            else if (startsWith ("</"))
            {
                if (--depth < 0 || ! skipPast (">"))
                    return false;
            }
            else
            {
                bool empty = false;
                if (! tag (empty))
                    return false;
                if (! empty && ++depth > 2)
                    return false;
            }
        }
        return depth == 0;
    }

private:
    bool startsWith (const char* text) const
    {
        const auto length = std::strlen (text);
        return (size_t) (end - position) >= length && std::memcmp (position, text, length) == 0;
    }

    bool skipPast (const char* text)
    {
        const auto length = std::strlen (text);
        for (; position + length <= end; ++position)
            if (std::memcmp (position, text, length) == 0)
            {
                position += length;
                return true;
            }
        return false;
    }

    /** From '<' past its '>'; quoted values may hold anything but '<' and odd entities. JUCE
        leaves a tag it cannot parse and reads the rest as text, so an '&' outside quotes, which
        it would then take for an entity, counts as damage too. */
    bool tag (bool& empty)
    {
        ++position;
        char quote = 0;
        char previous = 0;
        while (position < end)
        {
            const char c = *position;
            if (c == '<' || (c == '&' && quote == 0))
                return false;
            if (quote != 0)
            {
                if (c == '&')
                {
                    if (! entity())
                        return false;
                    previous = 0;
                    continue;
                }
                if (c == quote)
                    quote = 0;
            }
            else if (c == '"' || c == '\'')
                quote = c;
            else if (c == '>')
            {
                empty = previous == '/';
                ++position;
                return true;
            }
            previous = c;
            ++position;
        }
        return false;
    }

    /** "&amp;" and the like, or a character reference to a character. */
    bool entity()
    {
        ++position;
        for (const char* name : { "amp;", "quot;", "apos;", "lt;", "gt;" })
            if (startsWithIgnoringCase (name))
            {
                position += std::strlen (name);
                return true;
            }

        if (position >= end || *position != '#')
            return false;
        ++position;
        const bool hex = position < end && (*position == 'x' || *position == 'X');
        if (hex)
            ++position;

        juce::int64 code = 0;
        int digits = 0;
        for (; position < end && *position != ';'; ++position, ++digits)
        {
            const int digit = hex ? juce::CharacterFunctions::getHexDigitValue ((juce::juce_wchar) (juce::uint8) *position)
                                  : (*position >= '0' && *position <= '9' ? *position - '0' : -1);
            if (digit < 0 || digits >= (hex ? 8 : 7))
                return false;
            code = code * (hex ? 16 : 10) + digit;
        }
        if (position >= end || digits == 0 || code == 0 || code > 0x10ffff || (code >= 0xd800 && code <= 0xdfff))
            return false;
        ++position;
        return true;
    }

    bool startsWithIgnoringCase (const char* text) const
    {
        const auto length = std::strlen (text);
        if ((size_t) (end - position) < length)
            return false;
        for (size_t i = 0; i < length; ++i)
            if (juce::CharacterFunctions::toLowerCase ((juce::juce_wchar) (juce::uint8) position[i]) != (juce::juce_wchar) text[i])
                return false;
        return true;
    }

    const char* position;
    const char* end;
};
} // namespace

int countValues (const juce::MemoryBlock& bytes)
{
    if (bytes.getSize() == 0)
        return 0;
    if (bytes.getSize() > maximumSize)
        return -1;

    auto* text = static_cast<const char*> (bytes.getData());
    auto size = bytes.getSize();
    if (! isStrictUtf8 (text, size))
        return -1;
    if (size >= 3 && juce::CharPointer_UTF8::isByteOrderMark (text))
    {
        text += 3;
        size -= 3;
    }
    if (! Scan (text, size).isShallow())
        return -1;

    const auto document = juce::parseXML (juce::String::fromUTF8 (text, (int) size));
    if (document == nullptr || document->getTagName() != "PROPERTIES")
        return -1;

    std::set<juce::String> names;
    for (auto* value : document->getChildIterator())
    {
        const auto name = value->getStringAttribute ("name");
        if (value->getTagName() != "VALUE" || name.isEmpty() || value->getNumChildElements() > 0
            || ! names.insert (name).second)
            return -1;
    }
    return (int) names.size();
}
} // namespace settingsFileCheck
