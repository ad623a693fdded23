#pragma once
// Fixed texts of the utilities: the Base64 alphabet, log texts of the codec and the crypto
// helpers, the hexadecimal form and the two sound switches in player preferences.
// One constant per text; every place that uses a text uses its constant.

namespace shell::names {

// Base64: the alphabet (character i stands for the 6-bit value i) and the pad character.
inline constexpr const char* kBase64Alphabet =
    "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
inline constexpr char kBase64Pad = '=';
// Logged before the input's text when a Base64 text's length is not a multiple of 4.
inline constexpr const char* kBase64BadLength = "Base64Codec: input length is not a multiple of 4: ";
// Raised (followed by the character's offset, counted from 0) when a Base64 text holds a
// character outside the alphabet, or a pad character before its last two positions.
inline constexpr const char* kBase64BadCharacter = "Base64Codec: character outside the alphabet at offset ";
inline constexpr const char* kBase64MisplacedPad = "Base64Codec: '=' before the last two positions, at offset ";

// Crypto helpers.
inline constexpr const char* kCryptoZeroKey = "CryptoHelper: key exchange input value is 0";
inline constexpr const char* kCryptoZeroHashInput = "CryptoHelper: keyed hash input value is 0";
inline constexpr const char* kCryptoBadValueLength = "CryptoHelper: a 64-bit value must be 8 bytes";
inline constexpr const char* kCryptoShortValue = "CryptoHelper: fewer than 8 bytes where 8 are needed";
inline constexpr const char* kCryptoDesBadLength =
    "CryptoHelper: DES data length is 0 or not a multiple of 8";
inline constexpr const char* kCryptoDesBadPadding = "CryptoHelper: DES padding is invalid";
// Hexadecimal form: the digits (lower case) and the text that ends every hexadecimal form.
inline constexpr const char* kHexDigits = "0123456789abcdef";
inline constexpr const char* kHexSuffix = "";
// Replacement for bytes above 127 in the ASCII decoding.
inline constexpr char kAsciiReplacement = '?';

// Geometry helpers.
inline constexpr const char* kGeometryTooFewPoints = "GeometryUtil: the convex outline needs at least two points";

// Timer scheduler: registered type name, the tick method invoked by name, log texts.
inline constexpr const char* kTimerSchedulerType = "TimerScheduler";
inline constexpr const char* kTimerTickMethod = "Tick";
inline constexpr const char* kTimerNoTarget = "TimerScheduler: a timer entry has no target";
inline constexpr const char* kTimerTargetFailed = "TimerScheduler: a timer target failed: ";
inline constexpr const char* kTimerTargetContext = "in a timer target of TimerScheduler";

// Sound player: registered type name; the two switches (integers in player preferences,
// 1 = on, absent = on).
inline constexpr const char* kSoundPlayerType = "SoundPlayer";
inline constexpr const char* kSoundNoAudioSource = "SoundPlayer: the host object has no audio source";
inline constexpr const char* kMusicSwitchKey = "MusicEnabled";
inline constexpr const char* kEffectsSwitchKey = "EffectsEnabled";

}  // namespace shell::names
