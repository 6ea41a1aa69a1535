#pragma once

#include <windows.h>

#include <functional>
#include <optional>
#include <string>
#include <type_traits>
#include <utility>

#include "net/DirectConnection.h"

// Guards for the process-wide settings tests replace. Each puts its value in
// place on construction and undoes it on destruction, so that a test that
// stops early (a failed ASSERT) leaves nothing behind for the tests after it
// in the same program. Declare a guard after what its value points to (a
// recording statistics object, a fake) and before the objects whose workers
// use it, so that it is undone after they are gone and before its target is.

// A setting behind a setter function: |value| now, |restore| at the end.
// The installer's "...ForTesting" setters, InstallStatistics and
// SetMachineIdProvider all take null for "the real behaviour again", the
// default |restore|; where a getter exists, pass what it answered before.
//   CScopedOverride<IInstallStatistics*> installed(InstallStatistics, &recording);
//   CScopedOverride hook(CFileHold::SetUseHookForTesting, SwapNow);
template <typename T>
class CScopedOverride {
 public:
  using Setter = std::function<void(const T&)>;
  CScopedOverride(Setter set, T value, T restore = T())
      : set_(std::move(set)), restore_(std::move(restore)) {
    set_(value);
  }
  ~CScopedOverride() { set_(restore_); }
  CScopedOverride(const CScopedOverride&) = delete;
  CScopedOverride& operator=(const CScopedOverride&) = delete;

  // Another value for the rest of the guard's life.
  void Set(const T& value) { set_(value); }

 private:
  Setter set_;
  T restore_;
};

template <typename T, typename... U>
CScopedOverride(void (*)(T), U&&...) -> CScopedOverride<std::decay_t<T>>;

// A variable (a field of a process-wide instance): |value| now, what it held
// before at the end. The one-argument form only keeps the old value, for a
// test that changes the variable itself.
//   CScopedValue parser(CCommandParser::Global(), CCommandParser());
template <typename T>
class CScopedValue {
 public:
  explicit CScopedValue(T& place) : place_(place), saved_(place) {}
  template <typename U>
  CScopedValue(T& place, U&& value) : CScopedValue(place) {
    place_ = std::forward<U>(value);
  }
  ~CScopedValue() { place_ = saved_; }
  CScopedValue(const CScopedValue&) = delete;
  CScopedValue& operator=(const CScopedValue&) = delete;

 private:
  T& place_;
  T saved_;
};

// The direct-connection probe answers |works| without asking the network;
// the real check again at the end.
class CScopedDirectConnection {
 public:
  explicit CScopedDirectConnection(bool works) { Set(works); }
  ~CScopedDirectConnection() { SetDirectConnectionForTesting(nullptr); }
  CScopedDirectConnection(const CScopedDirectConnection&) = delete;
  CScopedDirectConnection& operator=(const CScopedDirectConnection&) = delete;

  // Another answer for the rest of the guard's life (the probe copies it).
  void Set(bool works) { SetDirectConnectionForTesting(&works); }
};

// An environment variable of this process (and so of the programs it starts
// meanwhile): |value| now (null removes it), its old value or absence at the
// end. The one-argument form only keeps the old value, for code under test
// that changes the variable.
class CScopedEnvironment {
 public:
  explicit CScopedEnvironment(std::wstring name) : name_(std::move(name)) {
    const DWORD size = GetEnvironmentVariableW(name_.c_str(), nullptr, 0);
    if (size == 0) return;
    std::wstring value(size, L'\0');
    const DWORD length = GetEnvironmentVariableW(name_.c_str(), &value[0], size);
    if (length >= size) return;  // changed meanwhile: treated as absent
    value.resize(length);
    saved_ = std::move(value);
  }
  CScopedEnvironment(std::wstring name, const wchar_t* value) : CScopedEnvironment(std::move(name)) {
    SetEnvironmentVariableW(name_.c_str(), value);
  }
  CScopedEnvironment(std::wstring name, const std::wstring& value)
      : CScopedEnvironment(std::move(name), value.c_str()) {}
  ~CScopedEnvironment() { SetEnvironmentVariableW(name_.c_str(), saved_ ? saved_->c_str() : nullptr); }
  CScopedEnvironment(const CScopedEnvironment&) = delete;
  CScopedEnvironment& operator=(const CScopedEnvironment&) = delete;

 private:
  std::wstring name_;
  std::optional<std::wstring> saved_;
};
