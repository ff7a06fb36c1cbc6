// SPDX-License-Identifier: MIT
#pragma once

#include <string>
#include <vector>

namespace ordalo {

// The root of every object that is handed to an event as its sender.
class TObject {
 public:
  virtual ~TObject() = default;
};

// A non-visual component: it has an owner that frees it, a name and a free integer Tag.
class TComponent : public TObject {
 public:
  explicit TComponent(TComponent* owner = nullptr);
  ~TComponent() override;
  TComponent(const TComponent&) = delete;
  TComponent& operator=(const TComponent&) = delete;

  TComponent* Owner() const { return owner_; }
  const std::string& Name() const { return name_; }
  void SetName(const std::string& name) { name_ = name; }
  int Tag() const { return tag_; }
  void SetTag(int tag) { tag_ = tag; }

 private:
  void Remove(TComponent* child);

  TComponent* owner_;
  std::vector<TComponent*> owned_;
  std::string name_;
  int tag_ = 0;
};

}  // namespace ordalo
