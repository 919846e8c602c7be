#pragma once

namespace piltrane {

/// Numbers of the texts of practice audio and band conditions (German; English 10000 higher).
inline constexpr int AudioFilterText = 9820;
inline constexpr int AudioProgressText = 9821; ///< %1: the file's name
inline constexpr int AudioCancelText = 9822;
inline constexpr int AudioProgressTitleText = 9823;
inline constexpr int AudioWriteFailedText = 9824; ///< %1: the file, %2: the reason
inline constexpr int AudioTooLongText = 9825;     ///< %1: hours
inline constexpr int AudioWavTooLargeText = 9826;
inline constexpr int AudioQrmOutOfBandText = 9827; ///< %1: the station's pitch, %2: the highest it may have
inline constexpr int AudioSavedTitleText = 9981;
inline constexpr int AudioSavedText = 9982; ///< %1: the file's name, %2: minutes, %3: size
inline constexpr int AudioOpenFolderText = 9983;
// Why a write failed (9828..9832) is worded by writeFailureText, shared with the settings file.

} // namespace piltrane
