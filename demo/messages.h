// What the demo says: its message boxes' texts, the status-line and
// caption texts that the commands also compare as state, and the limits the
// user meets.  Below Form1 and window-free (the box itself is
// message_box.h).
#pragma once

#include <cstdint>
#include <string>

namespace demo {

// Title and style (MB_OK | MB_ICONEXCLAMATION) of the demo's message boxes;
// the presence check's box has a title of its own.
inline constexpr char kDemoTitle[] = "Tarnwick.DLL DEMO";
inline constexpr char kPresenceTitle[] = "Tarnwick32.DLL DEMO";
inline constexpr unsigned kDemoBoxStyle = 0x30;

// How much one click may grow the document: Replace way 2's room of spaces,
// and the bound of a Replace way 1 run.
inline constexpr int32_t kGrowthRoom = 5000;

// The document box's limit, in characters: what loads, what the keyword and
// replacement boxes take, and what no replacement may take the document
// past.
inline constexpr int32_t kDocumentLimit = 64 * 1024 * 1024;

// How much more a document of `length` characters may grow in one click:
// the growth room, or less where the document box's limit comes first.
long long RoomToGrow(long long length);
// What the user is told when a replacement would not fit: past what one
// click may add, or (box_full) past the document box's limit.
std::string NoRoomText(bool box_full);

// The window's caption at start and the About box's lines.
inline constexpr char kStartCaption[] = "Tarnwick.DLL version 0.1";
inline constexpr char kMakerTagLine[] = "Q7 - small tools for plain text";
inline constexpr char kAboutVersionLine[] = " Tarnwick.DLL version 0.1";

// Status-line texts.
inline constexpr char kReadyText[] = "READY";
inline constexpr char kDoneText[] = "Done, there is no more matching keywords";

// Captions set while the program runs; the commands read them back as
// their state (FINISH ends a Replace way 1 run, REPLACE marks way 3's
// search mode).
inline constexpr char kFindCaption[] = "FIND";
inline constexpr char kFindNextCaption[] = "FIND next...";
inline constexpr char kFinishCaption[] = "FINISH";
inline constexpr char kWay3Caption[] = "REPLACE way 3";
inline constexpr char kWay3NextCaption[] = "REPLACE next";
inline constexpr char kWay3AnswerCaption[] = "YES    |     NO";
inline constexpr char kWay3SearchPrefix[] = "REPLACE";

// Message box texts.
inline constexpr char kNoKeywordText[] = "There is no keyword to search for !!";
inline constexpr char kBoxEmptyText[] = " Replace text box empty !!";

// The presence check's box: the platform's words for a missing file first.
std::string MissingLibraryText(const std::string &system_text);
// A library file that cannot be used.
std::string UnknownSystemDirectoryText(const std::string &reason);
std::string LibraryLoadFailedText(const std::string &path, const std::string &reason);
std::string MissingExportText(const std::string &path, const std::string &name);
// A text file that does not load, and the demo's own reasons.
std::string LoadFailedText(const std::string &name, const std::string &reason);
std::string NulByteReason(size_t position);
// A file whose text, as it would stand in the document box, is too long.
std::string TooLongReason();
// The status line after loading a file with characters that the system code
// page lacks, each shown as `default_char`.
std::string LackingCharactersText(size_t count, const std::string &default_char);
std::string OpenDialogFailedText(unsigned long error);

// A number as the demo shows it: one blank, then the decimal digits.
std::string NumberText(int32_t number);
// The status line after a replace-all run.
std::string ChangesText(int32_t count);

}  // namespace demo
