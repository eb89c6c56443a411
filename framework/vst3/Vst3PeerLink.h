#pragma once

#include "framework/vst3/Vst3Abi.h"

// The other half of a processor and controller pair, as the host connects
// it (possibly a proxy of the host's): held, never used, given back.
class Vst3PeerLink {
 public:
  Vst3PeerLink() = default;
  Vst3PeerLink(const Vst3PeerLink&) = delete;
  Vst3PeerLink& operator=(const Vst3PeerLink&) = delete;
  ~Vst3PeerLink() { Disconnect(peer_); }

  vst3::tresult Connect(vst3::IConnectionPoint* other) {
    if (other == nullptr) return vst3::kInvalidArgument;
    if (peer_ != nullptr) return vst3::kResultFalse;
    peer_ = other;
    peer_->addRef();
    return vst3::kResultOk;
  }
  vst3::tresult Disconnect(vst3::IConnectionPoint* other) {
    if (other == nullptr || other != peer_) return vst3::kInvalidArgument;
    peer_->release();
    peer_ = nullptr;
    return vst3::kResultOk;
  }
  vst3::IConnectionPoint* Peer() const { return peer_; }

 private:
  vst3::IConnectionPoint* peer_ = nullptr;
};
