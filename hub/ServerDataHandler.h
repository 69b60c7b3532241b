#pragma once
// Holds the live configuration records and, once per start, replaces the per-game record
// with the document from the publisher's server (or the copy among the app's assets).

#include <string>

#include "engine/Component.h"
#include "engine/Routine.h"
#include "hub/BaseData.h"
#include "hub/CommonData.h"

class ServerDataHandler : public engine::Component {
 public:
  static ServerDataHandler* Instance;

  ::CommonData CommonData;
  ::BaseData BaseData;
  bool isInitilized = false;
  std::string BaseDataFileName = "BaseData";

  // Seconds a configuration request may take before it counts as a network failure.
  double requestTimeoutSeconds = 10.0;
  // Largest configuration document accepted; a larger body is a failed request.
  static constexpr std::size_t kMaxDocumentBytes = 1u << 20;

  void Awake() override;
  void OnDestroy() override;

  // The loader: remote document (or the asset document when offline), the asset document
  // as fallback, then the forced ad settings, then the hub is told.
  engine::Routine LoadServerData();

  // "jar:file://" + data path + "!/assets/" + BaseDataFileName + ".txt"
  std::string AssetDocumentAddress() const;

  // The ad settings every loaded document is forced to.
  static void ForceAdSettings(::BaseData& data);
};
