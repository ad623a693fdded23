#pragma once
// Small persistent key/value store: ints, floats and strings by key (one type per key).
// Kept in "PlayerPrefs.json" in Application::persistentDataPath(), loaded on first use and
// written by Save() (also on application quit by the player) atomically: temp file + rename.
// File shape: {"key": {"int": 5}, "other": {"float": 1.5}, "name": {"string": "x"}}.

#include <functional>
#include <string>
#include <string_view>

namespace engine {

struct PlayerPrefs {
  static void SetInt(std::string_view key, int value);
  static void SetFloat(std::string_view key, float value);
  static void SetString(std::string_view key, std::string_view value);
  // The default when the key is missing or holds another type.
  static int GetInt(std::string_view key, int defaultValue = 0);
  static float GetFloat(std::string_view key, float defaultValue = 0.0f);
  static std::string GetString(std::string_view key, std::string_view defaultValue = {});
  static bool HasKey(std::string_view key);
  static void DeleteKey(std::string_view key);
  static void DeleteAll();
  // Writes the file when anything changed since the last load or save. False on a write failure
  // (the previous file stays as it was).
  static bool Save();

  // The file in use (empty without a data folder: then nothing is persisted).
  static std::string FilePath();
  // Forgets the in-memory state (as a new process would); the file is read again on next use.
  static void Unload();
  // Tests: runs between writing the temp file and renaming it; returning false stops the save there.
  static void SetBeforeRenameHookForTesting(std::function<bool()> hook);
};

}  // namespace engine
