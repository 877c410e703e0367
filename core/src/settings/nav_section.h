/*
 * Defines the main window's sections and ties each to a text name through the wire-enum table.
 */
#pragma once

#include <array>

#include "core/src/util/wire_enum.h"

namespace orvane {

// The sections of the main window, in sidebar order.
enum class NavSection { home, voiceInput, meeting, history, tasks, account, settings };

// A section added to the enum needs a row here too; the array's length is deduced from the rows.
template <>
struct WireNames<NavSection> {
  static constexpr std::string_view type = "NavSection";
  static constexpr auto table = std::to_array<WireName<NavSection>>({
      {NavSection::home, "home"},
      {NavSection::voiceInput, "voiceInput"},
      {NavSection::meeting, "meeting"},
      {NavSection::history, "history"},
      {NavSection::tasks, "tasks"},
      {NavSection::account, "account"},
      {NavSection::settings, "settings"},
  });
};

}  // namespace orvane
