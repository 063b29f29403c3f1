#pragma once
// The callbacks of the page dialogs, file choosers and downloads a client answers. Each counts
// its first answer only; released without one, it cancels.

#include <string>
#include <vector>

#include "standin/browser/answer_once.h"
#include "standin/engine_object.h"

namespace standin {

class EngineJsDialogCallback : public EngineObject<cef_jsdialog_callback_t> {
 public:
  explicit EngineJsDialogCallback(std::function<void(bool, std::wstring)> answer);
  AnswerOnce<bool, std::wstring>& answer() { return answer_; }

 private:
  static EngineJsDialogCallback* From(cef_jsdialog_callback_t* s) { return FromRecord<EngineJsDialogCallback>(s); }
  AnswerOnce<bool, std::wstring> answer_;
};

class EngineFileDialogCallback : public EngineObject<cef_file_dialog_callback_t> {
 public:
  // Chosen (true) with the paths, or cancelled.
  explicit EngineFileDialogCallback(std::function<void(bool, std::vector<std::wstring>)> answer);
  AnswerOnce<bool, std::vector<std::wstring>>& answer() { return answer_; }

 private:
  static EngineFileDialogCallback* From(cef_file_dialog_callback_t* s) {
    return FromRecord<EngineFileDialogCallback>(s);
  }
  AnswerOnce<bool, std::vector<std::wstring>> answer_;
};

class EngineBeforeDownloadCallback : public EngineObject<cef_before_download_callback_t> {
 public:
  // Continued (true) into the path, or cancelled.
  explicit EngineBeforeDownloadCallback(std::function<void(bool, std::wstring)> answer);

 private:
  static EngineBeforeDownloadCallback* From(cef_before_download_callback_t* s) {
    return FromRecord<EngineBeforeDownloadCallback>(s);
  }
  AnswerOnce<bool, std::wstring> answer_;
};

// A download is written at once: its item callback can only cancel what has not been written.
class EngineDownloadItemCallback : public EngineObject<cef_download_item_callback_t> {
 public:
  EngineDownloadItemCallback();
};

}  // namespace standin
