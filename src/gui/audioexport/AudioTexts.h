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
// Why a write failed, for the reasons a learner can mend.
inline constexpr int AudioDiskFullText = 9828;
inline constexpr int AudioNoPermissionText = 9829;
inline constexpr int AudioReadOnlyText = 9830;
inline constexpr int AudioNoFolderText = 9831;
inline constexpr int AudioFileTooLargeText = 9832;

} // namespace piltrane
