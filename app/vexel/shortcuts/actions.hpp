#pragma once
// The editor's actions: every command a key or a window menu can give. Each is registered by name
// ("vexel::PlayPause") before the UI starts, so key bindings and menus can be built from names.

#include "gui/action.hpp"

GUI_ACTIONS(vexel, AddMarker, AskKorvane, BleepHere, BreakApart, Camera1, Camera2, Camera3, Camera4, CheckForUpdates,
            ClearInOut, ContactSupport, CopyClips, CopyLook, CutClips, DefaultTransition, DeleteSelection, Dismiss,
            DuplicateClip, ExportVideo, GoHome)
GUI_ACTIONS(vexel, GoToEnd, GoToStart, GoToTime, GroupClips, ImportMedia, JumpBack, JumpForward, MakeCompound, MarkIn,
            MarkOut, NewProject, NextEdit, NudgeLeft, NudgeRight, OpenProject, PasteClips, PasteLook, PlayPause,
            PrevEdit, RateKorvane)
GUI_ACTIONS(vexel, Redo, ReportProblem, RippleDelete, SaveProject, SaveProjectAs, SelectAll, SelectForward,
            ShowProjectsFolder, ShowSettings, ShowShortcuts, ShowTour, ShuttleBack, ShuttleForward, ShuttleStop,
            SlipLeft, SlipRight, Split, StepBack, StepForward, ToggleBigPreview)
GUI_ACTIONS(vexel, ToggleDisabled, ToggleLoop, ToggleSnapping, TrimEndToPlayhead, TrimStartToPlayhead, Undo,
            UngroupClips, ZoomIn, ZoomOut, ZoomToFit)

// Quits the application (the File menu's Exit).
GUI_ACTIONS(app, Quit)
