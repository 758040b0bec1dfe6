// SPDX-FileCopyrightText: 2026 Zarp 32 contributors
// SPDX-License-Identifier: MIT

// A library of the system opened when it is first needed instead of by the
// loader at start-up: a run that never lists a drive or speaks to the disk
// service does not pay for mapping and relocating the library and everything
// it pulls in. The package still depends on each such library.
#pragma once

#include <string>

namespace zarp::platform {

class SharedLibrary {
 public:
  // Opens the library by the name the loader knows it by ("libmount.so.1").
  // It stays loaded for the life of the process.
  explicit SharedLibrary(const char* soname);
  SharedLibrary(const SharedLibrary&) = delete;
  SharedLibrary& operator=(const SharedLibrary&) = delete;

  // Looks up the function `name` into `fn`, typed as the library's header
  // declares it; one that is missing leaves `fn` null and the library unusable.
  template <class F>
  void Resolve(const char* name, F*& fn) {
    fn = reinterpret_cast<F*>(Lookup(name));
  }

  // Whether the library opened and every function looked up was found.
  bool Usable() const { return problem_.empty(); }
  // Why not, as the loader says it: the library that cannot be opened or the
  // first function missing from it.
  const std::string& Problem() const { return problem_; }

 private:
  void* Lookup(const char* name);

  void* handle_ = nullptr;
  std::string problem_;
};

// The members of a table of a library's functions, from a list of their
// names X(name) X(name)...: each a pointer typed as the library's header
// declares the function, and the lookups that fill them.
#define ZARP_LIBRARY_POINTER(f) decltype(&::f) f = nullptr;
#define ZARP_LIBRARY_LOOKUP(f) library.Resolve(#f, table.f);

template <class Table>
struct LoadedTable {
  Table table;
  std::string problem;  // empty when every function was found
};

// Opens a library once, at the first call, and fills its table through
// Table::Fill(SharedLibrary& library, Table& table).
template <class Table>
const LoadedTable<Table>& LoadOnce(const char* soname) {
  static const LoadedTable<Table> loaded = [soname] {
    LoadedTable<Table> l;
    SharedLibrary library(soname);
    Table::Fill(library, l.table);
    if (!library.Usable()) l.problem = library.Problem();
    return l;
  }();
  return loaded;
}

// Ends the process as the loader ends one that lacks a library it needs,
// with its message on standard error and status 127: for a library without
// which the program can do nothing at all.
[[noreturn]] void ExitForMissingLibrary(const std::string& problem);

}  // namespace zarp::platform
