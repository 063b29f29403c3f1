#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "ui/core/global_resources.h"
#include "ui/core/markup/markup_parser.h"

namespace ui {

class Box;
class Control;
class Window;

// Something a build did not turn into controls as written, and where: the file (or
// "(markup text)") and the element's path in it, such as Window/VBox[2]/Label[1] (each name with
// its place among its parent's elements).
struct MarkupBuildNote {
  enum class Kind {
    kSkipped,         // an element no factory type or callback makes, with its subtree
    kRefused,         // an attribute value the control refused, an include not expanded
    kFreed,           // a control that could not be attached and was deleted
    kStopped,         // a limit or a broken file ended the build
  };
  Kind kind;
  std::wstring file;
  std::wstring element;
  std::wstring message;

  std::wstring ToString() const;
};

// Turns one skin file (or markup text) into a tree of controls: the root's window settings, the
// resources it declares, one control per element through the ControlFactory or the
// create-control callbacks, attributes in document order, children into their boxes, Include
// elements expanded and markup Event handlers attached. A loaded document can be built any
// number of times. UI thread only.
class MarkupBuilder {
 public:
  MarkupBuilder();
  ~MarkupBuilder();
  MarkupBuilder(const MarkupBuilder&) = delete;
  MarkupBuilder& operator=(const MarkupBuilder&) = delete;

  // Loads source (markup text when it starts with "<", else a file name relative to the
  // resource path, read from the skin archive while one is open and from disk otherwise) and
  // builds it. window may be null; the top-level controls go into parent when given; with box,
  // the first control element's attributes and children fill box instead. Returns the first
  // top-level control built, box when one was filled, or null.
  Control* Create(const std::wstring& source, const CreateControlCallback& callback, Window* window,
                  Control* parent, Box* box);
  // The load step of Create; false with the parser's message on failure.
  bool Load(const std::wstring& source);
  // The build step of Create on the document held.
  Control* Build(const CreateControlCallback& callback, Window* window, Control* parent, Box* box);

  const MarkupParser& parser() const { return parser_; }
  // What the last build (with the files it included) skipped, refused or freed, in order.
  const std::vector<MarkupBuildNote>& notes() const { return notes_; }

  // Controls nested in controls and includes nested in includes, together; deeper skins stop.
  static constexpr int kMaxDepth = 128;
  // An Include's "count" above this is lowered to it.
  static constexpr int kMaxIncludeCount = 100;
  // Controls one build (with its includes) may make before it stops.
  static constexpr size_t kMaxControls = 100000;
  // Notes kept per build; later ones are counted but dropped.
  static constexpr size_t kMaxNotes = 1000;
  // Nested builds (below) inside one another; deeper ones are refused.
  static constexpr int kMaxNestedBuilds = 8;

  // A build that a control starts of its own while it is being bound (a ChildBox building its
  // file), held for as long as that build and the binding of what it made last. It is refused,
  // with a note to the build running now when there is one, for a file that a running build or
  // an enclosing nested build is building already (the file would contain itself) and beyond
  // kMaxNestedBuilds. UI thread only.
  class NestedBuild {
   public:
    explicit NestedBuild(const std::wstring& file);
    ~NestedBuild();
    NestedBuild(const NestedBuild&) = delete;
    NestedBuild& operator=(const NestedBuild&) = delete;

    bool allowed() const { return allowed_; }

   private:
    bool allowed_ = false;
  };

  // A note for the innermost build running now, with the element it is at; only the debugger's
  // output when no build runs.
  static void NoteToRunningBuild(MarkupBuildNote::Kind kind, const std::wstring& message);

 private:
  struct Session;

  Control* BuildIn(Session& session, const CreateControlCallback& callback, Window* window,
                   Control* parent, Box* box);
  // The control elements below node into parent; the first control built.
  Control* BuildChildren(Session& session, const MarkupNode& node, Control* parent, Window* window);
  // One control element with its subtree, not yet attached; null when it makes no control.
  Control* BuildControl(Session& session, const MarkupNode& element, Control* parent, Window* window);
  // The controls of an included file: added to parent, or (without parent) the first returned.
  Control* BuildInclude(Session& session, const MarkupNode& element, Control* parent, Window* window);
  Control* MakeControl(const std::wstring& name) const;
  void ApplyRoot(Session& session, const MarkupNode& root, Window& window);
  // The innermost build running on the thread, or null; each session links to the one it runs in.
  static Session*& Running();
  // Whether a running build or a nested build is building the file (by its identity).
  static bool IsBuilding(const std::wstring& identity);

  MarkupParser parser_;
  std::wstring source_name_;
  CreateControlCallback callback_;
  std::vector<MarkupBuildNote> notes_;
};

}  // namespace ui
