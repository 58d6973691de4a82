#pragma once

namespace armavelo::reports {

enum class BandKind { Title, PageHeader, GroupHeader, Detail, GroupFooter, PageFooter, Summary };

enum class PageOrientation { Portrait, Landscape };

// When a sum or a variable starts again from zero: never during the run, at each new page, or after
// the footer of a named group.
enum class ResetPoint { Report, Page, Group };

enum class VariableType { Integer, Currency, Double, Text, DateTime };

// Values the engine fills in itself.
enum class SystemValue { PageNumber, PageCount, PageNofM, PrintDate, PrintTime, PrintDateTime };

// Sides of an item's frame, combined as flags.
enum FrameSide : int { NoFrame = 0, FrameLeft = 1, FrameTop = 2, FrameRight = 4, FrameBottom = 8, FrameAll = 15 };

} // namespace armavelo::reports
