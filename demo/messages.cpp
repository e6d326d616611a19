#include "messages.h"

#include <algorithm>

namespace demo {

long long RoomToGrow(long long length)
{
    // A document already past the limit (set from outside) may still take
    // replacements that do not grow it.
    return std::max(0LL, std::min<long long>(kGrowthRoom, kDocumentLimit - length));
}

std::string NoRoomText(bool box_full)
{
    const std::string bound =
        box_full
            ? "the document box holds at most " + std::to_string(kDocumentLimit) + " characters."
            : "one click can add at most " + std::to_string(kGrowthRoom) +
                  " characters to the text.";
    return "There is no more room: " + bound + "\r\nThe next replacement was not made.";
}

std::string MissingLibraryText(const std::string &system_text)
{
    // The line break is added here, so system_text must come without one, as forms::ErrorText
    // gives it, or a blank line appears.
    return system_text +
           "\r\nCouldn't locate file Tarnwick32.dll in windows\\system (system32) directory"
           "\r\nRead readmeq7.txt for instructions";
}

std::string UnknownSystemDirectoryText(const std::string &reason)
{
    return "Couldn't load tarnwick32.dll: the system directory is unknown.\r\n" + reason;
}

std::string LibraryLoadFailedText(const std::string &path, const std::string &reason)
{
    return "Couldn't load " + path + " as a library:\r\n" + reason;
}

std::string MissingExportText(const std::string &path, const std::string &name)
{
    return "The library " + path + " has no function " + name + ".";
}

std::string LoadFailedText(const std::string &name, const std::string &reason)
{
    return "Couldn't load file " + name + "\r\n" + reason;
}

std::string NulByteReason(size_t position)
{
    // The position is printed as passed, with no shift between counting from 0 and from 1.
    return "It holds a NUL character (at byte " + std::to_string(position) +
           "); only text files can be loaded.";
}

std::string TooLongReason()
{
    return "Its text is longer than the document box can hold (" + std::to_string(kDocumentLimit) +
           " characters).";
}

std::string LackingCharactersText(size_t count, const std::string &default_char)
{
    // Only a count of 1 takes the singular; 0 gives "0 characters".
    return std::to_string(count) + (count == 1 ? " character" : " characters") +
           " the code page lacks became " + default_char;
}

std::string OpenDialogFailedText(unsigned long error)
{
    return "The open dialog failed (error " + std::to_string(error) + ").";
}

std::string NumberText(int32_t number)
{
    return " " + std::to_string(number);
}

std::string ChangesText(int32_t count)
{
    // NumberText brings its own leading blank, so 3 gives two blanks before the digit: "There were
    // 3 changes !".
    return "There were " + NumberText(count) + " changes !";
}

}  // namespace demo
