#include "ui/library/LibraryStream.h"

#include "engine/StrictUtf8.h"

#include <algorithm>
#include <climits>
#include <cstring>
#include <optional>

namespace libraryStream
{
namespace
{
// Mirrors JUCE's ValueTree::readFromStream and var::readFromStream read for read, so that both
// stop at the same byte. What JUCE copes with (a count it cannot read, a negative count, an
// empty name) is followed as JUCE follows it; what could recurse deeply, allocate by an
// untrusted count, overflow, or make JUCE's text decoder step past a string's end (text that is
// not strict UTF-8) ends the walk as unsafe.
class Walk
{
public:
    explicit Walk (const juce::MemoryBlock& bytes) : input (bytes, false) {}

    /** The nodes JUCE reads, or nullopt when unsafe. */
    std::optional<int> run()
    {
        int nodes = 0;
        if (node (0, nodes) == Node::unsafe)
            return std::nullopt;
        return nodes;
    }

private:
    enum class Node { valid, invalid, unsafe };

    juce::int64 left() { return input.getNumBytesRemaining(); }

    /** InputStream::readString: up to a zero byte or the end. Whether the text is empty, or
        nullopt when it is not strict UTF-8. */
    std::optional<bool> string()
    {
        const auto* start = static_cast<const char*> (input.getData()) + input.getPosition();
        size_t length = 0;
        while (input.readByte() != 0)
            ++length;
        if (! isStrictUtf8 (start, length))
            return std::nullopt;
        return length == 0;
    }

    /** The text of a string value: numBytes - 1 bytes, or what is left, up to a zero byte. */
    bool stringValue (int numBytes)
    {
        const auto* start = static_cast<const char*> (input.getData()) + input.getPosition();
        const auto size = (size_t) std::min ((juce::int64) numBytes - 1, left());
        input.skipNextBytes ((juce::int64) size);
        const auto* zero = static_cast<const char*> (std::memchr (start, 0, size));
        return isStrictUtf8 (start, zero != nullptr ? (size_t) (zero - start) : size);
    }

    /** InputStream::readCompressedInt; nullopt where JUCE would negate INT_MIN. */
    std::optional<int> compressedInt()
    {
        const auto sizeByte = (juce::uint8) input.readByte();
        if (sizeByte == 0)
            return 0;

        const int numBytes = sizeByte & 0x7f;
        if (numBytes > 4)
            return 0;

        char bytes[4] = {};
        if (input.read (bytes, numBytes) != numBytes)
            return 0;

        const auto number = (int) juce::ByteOrder::littleEndianInt (bytes);
        if ((sizeByte & 0x80) != 0)
            return number == INT_MIN ? std::nullopt : std::optional<int> (-number);
        return number;
    }

    /** A count JUCE loops or allocates by, never beyond the bytes left: each item takes one. */
    std::optional<int> count()
    {
        const auto number = compressedInt();
        if (! number || *number > left())
            return std::nullopt;
        return number;
    }

    bool value()
    {
        const auto numBytes = compressedInt();
        if (! numBytes)
            return false;
        if (*numBytes <= 0)
            return true;

        switch (input.readByte())
        {
            case 1: input.readInt(); return true;
            case 6: input.readInt64(); return true;
            case 2:
            case 3: return true;
            case 4: input.readDouble(); return true;
            case 5: return stringValue (*numBytes);
            // arrays nest without limit, binary data is allocated by its count before it is read
            // (and an empty block compared as a null pointer); a library holds neither
            case 7:
            case 8: return false;
            default:
                // unknown kinds: JUCE skips up to numBytes - 1
                input.skipNextBytes (*numBytes - 1);
                return true;
        }
    }

    Node node (int depth, int& nodes)
    {
        const auto typeEmpty = string();
        if (! typeEmpty)
            return Node::unsafe;
        if (*typeEmpty)
            return Node::invalid;

        ++nodes;
        const auto numProperties = count();
        if (! numProperties)
            return Node::unsafe;
        if (*numProperties < 0)
            return Node::valid;  // JUCE stops reading this node here

        for (int i = 0; i < *numProperties; ++i)
        {
            // after an empty name JUCE reads the value as the next name
            const auto nameEmpty = string();
            if (! nameEmpty || (! *nameEmpty && ! value()))
                return Node::unsafe;
        }

        const auto numChildren = count();
        if (! numChildren || (depth > 0 && *numChildren > 0))
            return Node::unsafe;

        for (int i = 0; i < *numChildren; ++i)
        {
            const auto child = node (depth + 1, nodes);
            if (child == Node::unsafe)
                return child;
            if (child == Node::invalid)
                break;  // an invalid child ends JUCE's reading of this node
        }
        return Node::valid;
    }

    juce::MemoryInputStream input;
};
} // namespace

int countReadableNodes (const juce::MemoryBlock& bytes)
{
    return Walk (bytes).run().value_or (-1);
}

Contents read (const juce::MemoryBlock& bytes)
{
    Contents contents;
    if (countReadableNodes (bytes) < 0)
        return contents;

    contents.readable = true;
    juce::MemoryInputStream input (bytes, false);
    contents.tree = juce::ValueTree::readFromStream (input);
    if (! contents.tree.isValid())
        return contents;

    juce::MemoryOutputStream written;
    contents.tree.writeToStream (written);
    contents.intact = written.getDataSize() == bytes.getSize()
                   && std::memcmp (written.getData(), bytes.getData(), bytes.getSize()) == 0;
    return contents;
}
} // namespace libraryStream
