#pragma once
// Owns a request for one step of a routine: sends it with a time-out and a body cap, and
// aborts it if the routine is abandoned before it completes.

#include <cstddef>
#include <memory>
#include <utility>

#include "engine/WebRequest.h"

class RequestGuard {
 public:
  RequestGuard(std::shared_ptr<engine::WebRequest> request, double timeoutSeconds, std::size_t maxBodyBytes)
      : request_(std::move(request)) {
    if (timeoutSeconds > 0) request_->SetTimeout(timeoutSeconds);
    if (maxBodyBytes > 0) request_->SetMaxBodyBytes(maxBodyBytes);
    request_->Send();
  }
  RequestGuard(const RequestGuard&) = delete;
  RequestGuard& operator=(const RequestGuard&) = delete;
  ~RequestGuard() {
    if (request_ && !request_->isDone()) request_->Abort();
  }

  engine::WebRequest* operator->() const { return request_.get(); }
  engine::WebRequest& operator*() const { return *request_; }

 private:
  std::shared_ptr<engine::WebRequest> request_;
};
