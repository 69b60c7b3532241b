/*
 * Takes a request from unsent to in flight to finished, changing the flags under the mutex and
 * telling the worker only after releasing it. The getters check done() first and give placeholder
 * values until the outcome is published.
 */
#include "engine/WebTransfer.h"

#include "engine/WebRequestWorker.h"

namespace engine {

namespace {
const std::string& Empty() {
  static const std::string empty;
  return empty;
}
}  // namespace

WebTransfer::WebTransfer(std::string url_, bool download_, std::string downloadPath_,
                         WebRequest::DownloadCallback onComplete_)
    : url(std::move(url_)),
      download(download_),
      downloadPath(std::move(downloadPath_)),
      onComplete(std::move(onComplete_)) {}

bool WebTransfer::MarkSent() {
  {
    std::lock_guard<std::mutex> lock(mutex_);
    if (sent_ || finished_) {
      return false;
    }
    sent_ = true;
    // Finish passes this flag to NoteFinished, so an abort before sending reports false and one
    // after it reports true.
    inFlight_ = true;
  }
  WebRequestWorker::Instance().NoteSent();
  return true;
}

bool WebTransfer::sent() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return sent_ || finished_;
}

bool WebTransfer::FinishAborted() {
  Outcome aborted;
  aborted.result = WebRequest::Result::ConnectionError;
  aborted.error = "Request aborted";
  return Finish(std::move(aborted));
}

void WebTransfer::Published(bool wasInFlight) { WebRequestWorker::Instance().NoteFinished(wasInFlight); }

// The acquire load in done() pairs with the release store in Finish, so outcome_ can be read
// without the lock.
WebRequest::Result WebTransfer::result() const { return done() ? outcome_.result : WebRequest::Result::InProgress; }

long WebTransfer::responseCode() const { return done() ? outcome_.code : 0; }

const std::string& WebTransfer::body() const { return done() ? outcome_.body : Empty(); }

const std::string& WebTransfer::error() const { return done() ? outcome_.error : Empty(); }

}  // namespace engine
