#pragma once

namespace piltrane {

// Messages and dialog filters of the editor and check pages, German numbers; the English ones are 10000 higher.
inline constexpr int LoadTooLargeText = 9200;     ///< %1: the file; above the size the editor takes
inline constexpr int LoadTooManyLinesText = 9201; ///< %1: the file; more lines than the editor takes
inline constexpr int LoadUnreadableText = 9202;   ///< %1: the file could not be opened
inline constexpr int LoadNotAFileText = 9203;     ///< %1: a folder, device or pipe
inline constexpr int LoadReadFailedText = 9204;   ///< %1: reading stopped part-way
inline constexpr int SaveFailedText = 9210;       ///< %1: the file
inline constexpr int PrintFailedText = 9211;      ///< the printer could not be opened
inline constexpr int OpenFilterText = 9220;       ///< the open dialogs' filters, in QFileDialog's form
inline constexpr int SaveFilterText = 9221;       ///< the save dialog's filters

// Replacing, printing into and loading files.
inline constexpr int ReplaceFileText = 9885;       ///< %1: a file that is there already; asks to replace it
inline constexpr int PrintToFileFailedText = 9886; ///< %1: the file, %2: why
inline constexpr int LoadMissingText = 9887;       ///< %1: the chosen file is not there (any more)
inline constexpr int ReplaceButtonText = 9888;     ///< answers ReplaceFileText: replace the file
inline constexpr int KeepButtonText = 9889;        ///< answers ReplaceFileText: keep it

// The word beside the line count: one line; any other count takes the caption of the label (2600).
inline constexpr int OneLineText = 9890;
inline constexpr int LinesCaptionTag = 2600;

} // namespace piltrane
