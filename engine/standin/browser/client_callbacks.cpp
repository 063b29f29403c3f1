/*
 * Connects the C function pointers of the client callback records to AnswerOnce members. Each
 * constructor gives the answer function along with a refusal, false with an empty value, which is
 * delivered if the record is destroyed unanswered. The download item callback holds no answer, and
 * its functions do nothing.
 */
#include "standin/browser/client_callbacks.h"

#include "standin/strings.h"

namespace standin {

EngineJsDialogCallback::EngineJsDialogCallback(std::function<void(bool, std::wstring)> answer)
    : answer_(std::move(answer), false, std::wstring()) {
  record()->cont = [](cef_jsdialog_callback_t* self, int success, const cef_string_t* input) {
    From(self)->answer_.Answer(success != 0, Text(input));
  };
}

EngineFileDialogCallback::EngineFileDialogCallback(std::function<void(bool, std::vector<std::wstring>)> answer)
    : answer_(std::move(answer), false, std::vector<std::wstring>()) {
  using S = cef_file_dialog_callback_t;
  // Continuing with an empty list still answers true; only cancel or a release without an answer
  // gives false.
  record()->cont = [](S* self, int, cef_string_list_t paths) { From(self)->answer_.Answer(true, ListTexts(paths)); };
  record()->cancel = [](S* self) { From(self)->answer_.Answer(false, {}); };
}

EngineBeforeDownloadCallback::EngineBeforeDownloadCallback(std::function<void(bool, std::wstring)> answer)
    : answer_(std::move(answer), false, std::wstring()) {
  // The last argument is ignored, so just the path reaches the answer.
  record()->cont = [](cef_before_download_callback_t* self, const cef_string_t* path, int) {
    From(self)->answer_.Answer(true, Text(path));
  };
}

EngineDownloadItemCallback::EngineDownloadItemCallback() {
  using S = cef_download_item_callback_t;
  record()->cancel = [](S*) {};
  record()->pause = [](S*) {};
  record()->resume = [](S*) {};
}

}  // namespace standin
