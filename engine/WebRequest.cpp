#include "engine/WebRequest.h"

#include <cctype>
#include <cmath>
#include <cstring>
#include <utility>

#include "engine/Log.h"
#include "engine/WebRequestWorker.h"
#include "engine/WebTransfer.h"

namespace engine {

namespace {

bool IsTokenChar(unsigned char c) {
  // strchr also matches the terminating NUL, so a zero byte has to be excluded first.
  return std::isalnum(c) != 0 || (c != 0 && std::strchr("!#$%&'*+-.^_`|~", c) != nullptr);
}

bool ValidHeaderName(const std::string& name) {
  if (name.empty()) {
    return false;
  }
  for (const char c : name) {
    if (!IsTokenChar(static_cast<unsigned char>(c))) {
      return false;
    }
  }
  return true;
}

bool ValidHeaderValue(const std::string& value) {
  // The explicit length 3 keeps the NUL in the set; built from a plain literal, the string would
  // end before it.
  return value.find_first_of(std::string("\r\n\0", 3)) == std::string::npos;
}

bool SameNameNoCase(const std::string& a, const std::string& b) {
  if (a.size() != b.size()) {
    return false;
  }
  for (std::size_t i = 0; i < a.size(); ++i) {
    if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i]))) {
      return false;
    }
  }
  return true;
}

bool StartsWithNoCase(const std::string& text, std::string_view prefix) {
  return text.size() >= prefix.size() && SameNameNoCase(text.substr(0, prefix.size()), std::string(prefix));
}

// The scheme an address uses, in lower case, with the asset form as "jar:file"; "" when the
// address names none (a scheme is a letter, then letters, digits, "+", "-" or ".", then ":").
std::string SchemeOf(const std::string& url) {
  if (StartsWithNoCase(url, "jar:file:")) {
    return "jar:file";
  }
  const std::size_t colon = url.find(':');
  if (colon == std::string::npos || colon == 0 || std::isalpha(static_cast<unsigned char>(url[0])) == 0) {
    return "";
  }
  std::string scheme;
  for (std::size_t i = 0; i < colon; ++i) {
    const auto c = static_cast<unsigned char>(url[i]);
    if (std::isalnum(c) == 0 && c != '+' && c != '-' && c != '.') {
      return "";
    }
    scheme += static_cast<char>(std::tolower(c));
  }
  return scheme;
}

// An address as a log line names it: a served document can make one as long as it likes.
std::string Shortened(const std::string& url) {
  constexpr std::size_t kShown = 512;
  if (url.size() <= kShown) {
    return url;
  }
  return url.substr(0, kShown) + "... (" + std::to_string(url.size() - kShown) + " more bytes)";
}

std::string Joined(const std::vector<std::string>& names) {
  std::string out;
  for (const auto& name : names) {
    out += (out.empty() ? "" : ", ") + name;
  }
  return out.empty() ? "none" : out;
}

}  // namespace

const std::vector<std::string>& WebRequest::WebSchemes() {
  static const std::vector<std::string> schemes = {"http", "https"};
  return schemes;
}

const std::vector<std::string>& WebRequest::AllSchemes() {
  static const std::vector<std::string> schemes = {"http", "https", "file", "jar:file"};
  return schemes;
}

WebRequest::WebRequest(std::shared_ptr<WebTransfer> transfer) : transfer_(std::move(transfer)) {}

std::shared_ptr<WebRequest> WebRequest::Get(std::string url) {
  return std::shared_ptr<WebRequest>(
      new WebRequest(std::make_shared<WebTransfer>(std::move(url), false, std::string(), nullptr)));
}

std::shared_ptr<WebRequest> WebRequest::Download(std::string url, std::string path, DownloadCallback onComplete) {
  return Download(std::move(url), std::move(path), std::move(onComplete), 0, kDefaultMaxBodyBytes);
}

std::shared_ptr<WebRequest> WebRequest::Download(std::string url, std::string path, DownloadCallback onComplete,
                                                 double timeoutSeconds, std::size_t maxBodyBytes, AcceptFile accept,
                                                 std::vector<std::string> schemes) {
  std::shared_ptr<WebRequest> request(
      new WebRequest(std::make_shared<WebTransfer>(std::move(url), true, std::move(path), std::move(onComplete))));
  request->transfer_->accept = std::move(accept);
  request->SetAllowedSchemes(std::move(schemes));
  request->SetTimeout(timeoutSeconds);
  request->SetMaxBodyBytes(maxBodyBytes);
  request->Send();
  return request;
}

WebRequest::~WebRequest() {
  if (!transfer_->isDownload() && !transfer_->done()) {
    Abort();
  }
}

void WebRequest::SetRequestHeader(std::string name, std::string value) {
  if (transfer_->sent()) {
    return;
  }
  if (!ValidHeaderName(name) || !ValidHeaderValue(value)) {
    // Keeps the first bad name only; the worker fails the request with it on beginning the
    // transfer, so the mistake surfaces through error() rather than here.
    if (transfer_->invalidHeader.empty()) {
      transfer_->invalidHeader = name.empty() ? std::string("(empty name)") : name;
    }
    return;
  }
  // Names compare without case, so setting "accept" after "Accept" replaces the value and keeps
  // the first spelling.
  for (auto& [existing, existingValue] : transfer_->headers) {
    if (SameNameNoCase(existing, name)) {
      existingValue = std::move(value);
      return;
    }
  }
  transfer_->headers.emplace_back(std::move(name), std::move(value));
}

void WebRequest::SetTimeout(double seconds) {
  if (transfer_->sent()) {
    return;
  }
  // Negative, infinite and NaN values all become 0, which sets no time-out.
  transfer_->timeoutSeconds = std::isfinite(seconds) && seconds > 0 ? seconds : 0;
}

void WebRequest::SetMaxBodyBytes(std::size_t bytes) {
  if (transfer_->sent()) {
    return;
  }
  transfer_->maxBodyBytes = bytes;
}

void WebRequest::SetAllowedSchemes(std::vector<std::string> schemes) {
  if (transfer_->sent()) {
    return;
  }
  transfer_->allowedSchemes = std::move(schemes);
}

void WebRequest::DiscardBody() {
  if (transfer_->sent()) {
    return;
  }
  transfer_->discardBody = true;
}

void WebRequest::Send() {
  if (transfer_->sent() || transfer_->done()) {
    return;
  }
  const std::string scheme = SchemeOf(transfer_->url);
  bool allowed = false;
  for (const auto& name : transfer_->allowedSchemes) {
    allowed = allowed || (!scheme.empty() && SameNameNoCase(name, scheme));
  }
  if (!allowed) {
    // Said here, on the caller's thread, where the log's listeners expect it.
    transfer_->refusedScheme = scheme.empty() ? std::string("(none)") : scheme;
    Log::Warning("web request refused: the address \"" + Shortened(transfer_->url) + "\" has the scheme " +
                 transfer_->refusedScheme + "; allowed here: " + Joined(transfer_->allowedSchemes));
  }
  if (transfer_->MarkSent()) {
    WebRequestWorker::Instance().Submit(transfer_);
  }
}

bool WebRequest::isDone() const { return transfer_->done(); }

WebRequest::Result WebRequest::result() const { return transfer_->result(); }

long WebRequest::responseCode() const { return transfer_->responseCode(); }

const std::string& WebRequest::text() const { return transfer_->body(); }

const std::string& WebRequest::error() const { return transfer_->error(); }

const std::string& WebRequest::url() const { return transfer_->url; }

void WebRequest::Abort() {
  if (transfer_->FinishAborted()) {
    // The worker may be asleep in its poll for up to a second; waking it lets it drop the finished
    // transfer promptly.
    WebRequestWorker::Instance().Wake();
  }
}

std::size_t WebRequest::InFlightCount() { return WebRequestWorker::Instance().InFlight(); }

bool WebRequest::WaitForAnyCompletion(double maxSeconds) {
  return WebRequestWorker::Instance().WaitForAnyCompletion(maxSeconds);
}

void WebRequest::ShutdownAll() { WebRequestWorker::Instance().Shutdown(); }

void WebRequest::Prestart() { WebRequestWorker::Instance().Prestart(); }

}  // namespace engine
