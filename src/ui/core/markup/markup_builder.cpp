/*
 * Turns layout XML into a tree of controls. Load parses markup text, an archive item or a file on
 * disk; Build then opens a session, and BuildIn applies the root element and descends through
 * BuildChildren and BuildControl, which call each other once per level. An Include gets a builder
 * of its own for its parse but works in the same session, so the limits, the notes and the stop
 * flag cover the whole build. Load must come before Build, and the chain of running sessions is
 * static state without a lock, so builds belong on one thread.
 */
#include "ui/core/markup/markup_builder.h"

#include <windows.h>

#include <cwchar>
#include <cwctype>
#include <memory>

#include "ui/core/box/box.h"
#include "ui/core/global_resources_archive.h"
#include "ui/core/markup/control_factory.h"
#include "ui/core/markup/markup_events.h"
#include "ui/core/markup/markup_resources.h"
#include "ui/core/markup/window_root_attributes.h"
#include "ui/core/window/window.h"

namespace ui {

namespace {

constexpr wchar_t kMarkupTextName[] = L"(markup text)";
// Only this much of an Include's "source" is used.
constexpr size_t kMaxSourceLength = 499;

bool Is(const wchar_t* name, const wchar_t* expected) { return wcscmp(name, expected) == 0; }

bool IsMarkupText(const std::wstring& source) { return !source.empty() && source[0] == L'<'; }

// The same file however its name is written, for finding includes of a file being built.
std::wstring FileIdentity(const std::wstring& source) {
  std::wstring identity = GlobalResources::NormalizeZipPath(source);
  for (wchar_t& c : identity) c = static_cast<wchar_t>(towlower(c));
  return identity;
}

}  // namespace

std::wstring MarkupBuildNote::ToString() const { return file + L": " + element + L": " + message; }

// What one top-level build shares with the builders of the files it includes.
struct MarkupBuilder::Session {
  std::vector<MarkupBuildNote>* notes;
  Session* outer = nullptr;            // the build this one runs in, when one runs
  std::vector<std::wstring> files;     // identities of the files being built, outermost first
  // Grows and shrinks together with files, but keeps the names as written, for the notes.
  std::vector<std::wstring> file_names;
  std::vector<std::wstring> path;      // the element path in the innermost file
  int depth = 0;
  size_t controls = 0;
  bool stopped = false;

  void Note(MarkupBuildNote::Kind kind, const std::wstring& message) {
    std::wstring element;
    for (const std::wstring& segment : path) element += (element.empty() ? L"" : L"/") + segment;
    MarkupBuildNote note{kind, file_names.empty() ? kMarkupTextName : file_names.back(), element, message};
    // Past the limit a note is dropped whole, debug output included, so a broken layout cannot
    // flood either.
    if (notes->size() >= kMaxNotes) return;
    OutputDebugStringW((L"markup: " + note.ToString() + L"\n").c_str());
    notes->push_back(std::move(note));
  }
  // Only the first reason is noted; the build loops test the flag and end, and Build then returns
  // null.
  void Stop(const std::wstring& message) {
    if (!stopped) Note(MarkupBuildNote::Kind::kStopped, message);
    stopped = true;
  }
  // One more level of nesting; false (and the build stopped) beyond the limit.
  bool Enter() {
    if (depth >= kMaxDepth) {
      Stop(L"elements or includes nested more than " + std::to_wstring(kMaxDepth) + L" deep");
      return false;
    }
    // The caller takes this back with --depth once the level is built; after a false it must not.
    ++depth;
    return true;
  }
};

// Keeps an element's segment, its name and its place among its parent's elements (from 1), on the
// path while it is being built.
class PathSegment {
 public:
  PathSegment(std::vector<std::wstring>& path, const MarkupNode& element, int place) : path_(path) {
    // A Label that is the second element under its parent gives "Label[2]", and Note joins the
    // segments to a path such as "Window[1]/VBox[1]/Label[2]".
    path_.push_back(std::wstring(element.GetName()) + L"[" + std::to_wstring(place) + L"]");
  }
  ~PathSegment() { path_.pop_back(); }

 private:
  std::vector<std::wstring>& path_;
};

namespace {

// The files of the nested builds running now, outermost first, by identity.
std::vector<std::wstring>& NestedFiles() {
  static std::vector<std::wstring> files;
  return files;
}

}  // namespace

MarkupBuilder::MarkupBuilder() = default;
MarkupBuilder::~MarkupBuilder() = default;

// The head of a list linked through outer. The sessions live on the stack of their Build calls, so
// each Build must put the previous head back before it returns.
MarkupBuilder::Session*& MarkupBuilder::Running() {
  static Session* running = nullptr;
  return running;
}

bool MarkupBuilder::IsBuilding(const std::wstring& identity) {
  for (const Session* session = Running(); session; session = session->outer) {
    for (const std::wstring& file : session->files) {
      if (file == identity) return true;
    }
  }
  for (const std::wstring& file : NestedFiles()) {
    if (file == identity) return true;
  }
  return false;
}

void MarkupBuilder::NoteToRunningBuild(MarkupBuildNote::Kind kind, const std::wstring& message) {
  if (Session* session = Running()) return session->Note(kind, message);
  OutputDebugStringW((L"markup: " + message + L"\n").c_str());
}

MarkupBuilder::NestedBuild::NestedBuild(const std::wstring& file) {
  const std::wstring identity = FileIdentity(file);
  // A refused build returns before its identity is pushed, so the destructor pops only when
  // allowed_ was set. As it pops the last entry, nested builds have to end in reverse order.
  if (IsBuilding(identity)) {
    NoteToRunningBuild(MarkupBuildNote::Kind::kRefused,
                       file + L" is being built already and is not built inside itself");
    return;
  }
  if (NestedFiles().size() >= static_cast<size_t>(kMaxNestedBuilds)) {
    NoteToRunningBuild(MarkupBuildNote::Kind::kRefused,
                       file + L" is not built: builds nested more than " + std::to_wstring(kMaxNestedBuilds) + L" deep");
    return;
  }
  NestedFiles().push_back(identity);
  allowed_ = true;
}

MarkupBuilder::NestedBuild::~NestedBuild() {
  if (allowed_) NestedFiles().pop_back();
}

bool MarkupBuilder::Load(const std::wstring& source) {
  notes_.clear();
  if (IsMarkupText(source)) {
    source_name_ = kMarkupTextName;
    return parser_.LoadFromText(source.c_str());
  }
  source_name_ = source;
  std::string bytes;
  // The archive is asked first, and the disk is tried only when ReadArchiveItem returns false. An
  // item that is found but cannot be used fails the load.
  if (ReadArchiveItem(GlobalResources::GetResourcePath() + source, bytes)) {
    // The same limit as a file on disk; a byte-order mark is skipped as it is there.
    if (bytes.size() > MarkupParser::kMaxFileSize) bytes.clear();
    return !bytes.empty() && parser_.LoadFromUtf8(bytes.data(), bytes.size());
  }
  return parser_.LoadFromFile(source);
}

Control* MarkupBuilder::Create(const std::wstring& source, const CreateControlCallback& callback, Window* window,
                               Control* parent, Box* box) {
  if (!Load(source)) return nullptr;
  return Build(callback, window, parent, box);
}

Control* MarkupBuilder::Build(const CreateControlCallback& callback, Window* window, Control* parent, Box* box) {
  notes_.clear();
  Session session;
  session.notes = &notes_;
  session.files.push_back(FileIdentity(source_name_));
  session.file_names.push_back(source_name_);
  session.outer = Running();
  Running() = &session;
  Control* result = BuildIn(session, callback, window, parent, box);
  Running() = session.outer;
  if (!session.stopped) return result;
  // Controls already in a parent or box stay with it; an unattached tree is not handed out.
  if (result && !parent && !box) delete result;
  return nullptr;
}

// The root itself makes no control. Without a box, its child elements are built under parent. With
// a box, the first element that is not a resource supplies the box's attributes and children
// instead of becoming a control, and the elements after it are not built.
Control* MarkupBuilder::BuildIn(Session& session, const CreateControlCallback& callback, Window* window,
                                Control* parent, Box* box) {
  callback_ = callback;
  const MarkupNode root = parser_.GetRoot();
  if (!root.IsValid()) return nullptr;
  PathSegment root_segment(session.path, root, 1);
  // Comes first so that the resources and window classes the root declares are loaded before the
  // controls get their attributes.
  if (window) ApplyRoot(session, root, *window);

  MarkupNode first = root.GetChild();
  // Skipped resource elements still count: after two of them the first control element has place
  // 3, the same place BuildChildren would give it.
  int place = 1;
  for (; first.IsValid() && IsResourceElement(first.GetName()); first = first.GetSibling()) ++place;
  if (!first.IsValid()) return nullptr;
  if (!box) return BuildChildren(session, root, parent, window);

  PathSegment first_segment(session.path, first, place);
  for (int i = 0; i < first.GetAttributeCount(); ++i) {
    AttributeResult result = box->SetAttribute(first.GetAttributeName(i), first.GetAttributeValue(i));
    if (result.refused()) {
      session.Note(MarkupBuildNote::Kind::kRefused,
                   std::wstring(first.GetAttributeName(i)) + L"=\"" + first.GetAttributeValue(i) + L"\": " + result.reason());
    }
  }
  BuildChildren(session, first, box, window);
  return box;
}

void MarkupBuilder::ApplyRoot(Session& session, const MarkupNode& root, Window& window) {
  if (Is(root.GetName(), L"Global")) {
    LoadGlobalResources(root);
    return;
  }
  if (!Is(root.GetName(), L"Window")) return;
  // A window without its native handle yet (a throw-away one) keeps its size and settings.
  if (window.GetHWND()) {
    for (int i = 0; i < root.GetAttributeCount(); ++i) {
      AttributeResult result = ApplyWindowRootAttribute(window, root.GetAttributeName(i), root.GetAttributeValue(i));
      if (result.refused()) {
        session.Note(MarkupBuildNote::Kind::kRefused,
                     std::wstring(root.GetAttributeName(i)) + L"=\"" + root.GetAttributeValue(i) + L"\": " + result.reason());
      }
    }
  }
  LoadWindowClasses(root, window);
}

// Builds the elements under node in order and returns the first control, which with a parent is
// already owned by it and without one goes to the caller. A control is complete with its own
// subtree before it is added to its box.
Control* MarkupBuilder::BuildChildren(Session& session, const MarkupNode& node, Control* parent, Window* window) {
  Box* parent_box = parent ? dynamic_cast<Box*>(parent) : nullptr;
  Control* first = nullptr;
  int place = 0;
  for (MarkupNode element = node.GetChild(); element.IsValid() && !session.stopped; element = element.GetSibling()) {
    ++place;
    const wchar_t* name = element.GetName();
    if (IsResourceElement(name)) continue;
    PathSegment segment(session.path, element, place);
    if (Is(name, L"Include")) {
      Control* included = BuildInclude(session, element, parent, window);
      if (!first) {
        first = included;
      } else if (!parent && included) {
        // Reached only without a parent; with one, the included control was already added to it
        // and must not be deleted here.
        session.Note(MarkupBuildNote::Kind::kFreed, L"a second top-level control without a parent is deleted");
        delete included;
      }
      continue;
    }
    // A control type registered under one of these names comes before the event meaning.
    if (!ControlFactory::IsRegistered(name) && (Is(name, L"Event") || Is(name, L"BubbledEvent"))) {
      AttachMarkupEvents(Is(name, L"BubbledEvent"), element, parent);
      continue;
    }
    std::unique_ptr<Control> control(BuildControl(session, element, parent, window));
    if (!control) continue;
    if (!parent) {
      if (!first) {
        first = control.release();
      } else {
        // Nobody would own it.
        session.Note(MarkupBuildNote::Kind::kFreed, L"a second top-level control without a parent is deleted");
      }
      continue;
    }
    if (!parent_box) {
      session.Note(MarkupBuildNote::Kind::kFreed, L"the parent is not a box and cannot hold controls");
      // Further controls would fail the same way, so the loop ends here; the smart pointer deletes
      // this one on return.
      return nullptr;
    }
    // Add takes a raw pointer, so after release() this copy is the one left to delete the control
    // when the box refuses it.
    Control* added = control.get();
    if (!parent_box->Add(control.release())) {
      session.Note(MarkupBuildNote::Kind::kFreed, L"the box refused the control");
      delete added;
      continue;
    }
    if (!first) first = added;
  }
  return first;
}

// The factory comes first, then the global callback, then the one given to this build, so a
// callback cannot replace a type the factory can make.
Control* MarkupBuilder::MakeControl(const std::wstring& name) const {
  if (Control* control = ControlFactory::Create(name)) return control;
  if (const CreateControlCallback& global = GlobalResources::GetCreateControlCallback()) {
    if (Control* control = global(name)) return control;
  }
  return callback_ ? callback_(name) : nullptr;
}

Control* MarkupBuilder::BuildControl(Session& session, const MarkupNode& element, Control* parent, Window* window) {
  const std::wstring name = element.GetName();
  Control* made = MakeControl(name);
  if (!made) {
    session.Note(MarkupBuildNote::Kind::kSkipped,
                 ControlFactory::IsFactoryName(name) ? L"control type " + name + L" is not built yet; skipped with its subtree"
                                                     : L"no control type " + name + L"; skipped with its subtree");
    return nullptr;
  }
  std::unique_ptr<Control> control(made);
  // The control that exceeds the limit is counted, then deleted by the smart pointer; controls
  // built before it are left to their owners.
  if (++session.controls > kMaxControls) {
    session.Stop(L"more than " + std::to_wstring(kMaxControls) + L" controls");
    return nullptr;
  }
  control->SetWindow(window);
  for (int i = 0; i < element.GetAttributeCount(); ++i) {
    AttributeResult result = control->SetAttribute(element.GetAttributeName(i), element.GetAttributeValue(i));
    if (result.refused()) {
      session.Note(MarkupBuildNote::Kind::kRefused,
                   std::wstring(element.GetAttributeName(i)) + L"=\"" + element.GetAttributeValue(i) + L"\": " + result.reason());
    }
  }
  // At the depth limit Enter stops the build and the control goes back without children; depth is
  // lowered only after a successful Enter.
  if (element.HasChildren() && session.Enter()) {
    BuildChildren(session, element, control.get(), window);
    --session.depth;
  }
  return control.release();
}

Control* MarkupBuilder::BuildInclude(Session& session, const MarkupNode& element, Control* parent, Window* window) {
  const wchar_t* source_text = element.GetAttributeValue(L"source");
  const wchar_t* count_text = element.GetAttributeValue(L"count");
  // A missing count means one copy; text that is no number gives 0 from _wtoi, and then nothing is
  // built and nothing noted.
  int count = count_text ? _wtoi(count_text) : 1;
  if (!source_text || !*source_text || count <= 0) return nullptr;
  if (count > kMaxIncludeCount) {
    session.Note(MarkupBuildNote::Kind::kRefused,
                 L"count " + std::wstring(count_text) + L" lowered to " + std::to_wstring(kMaxIncludeCount));
    count = kMaxIncludeCount;
  }
  const std::wstring source = std::wstring(source_text).substr(0, kMaxSourceLength);
  const std::wstring identity = FileIdentity(source);
  // Only files still open in this build are refused, so the same file can be included twice side
  // by side but not from within itself, directly or through another include.
  for (const std::wstring& open : session.files) {
    if (open == identity) {
      session.Note(MarkupBuildNote::Kind::kRefused, L"includes " + source + L", which is being built already");
      return nullptr;
    }
  }
  MarkupBuilder included;
  if (!included.Load(source)) {
    session.Note(MarkupBuildNote::Kind::kRefused, L"cannot load " + source + L": " + included.parser_.GetErrorText() +
                                                      L" at \"" + included.parser_.GetErrorLocation() + L"\"");
    return nullptr;
  }
  if (!session.Enter()) return nullptr;
  session.files.push_back(identity);
  session.file_names.push_back(source);
  // Paths start at the root of the innermost file, so the including file's path is put aside and
  // comes back after the copies are built.
  std::vector<std::wstring> outer_path;
  outer_path.swap(session.path);

  // One parse serves every copy.
  Control* first = nullptr;
  std::vector<std::unique_ptr<Control>> unowned;
  for (int copy = 0; copy < count && !session.stopped; ++copy) {
    Control* built = included.BuildIn(session, callback_, window, parent, nullptr);
    if (!first) {
      first = built;
    } else if (!parent && built) {
      unowned.emplace_back(built);
    }
  }

  session.path.swap(outer_path);
  session.file_names.pop_back();
  session.files.pop_back();
  --session.depth;
  // Noted after the files and the path are restored, so that the note names the including file.
  // With count 3, no parent and a control from each copy, the first is returned, the other two are
  // deleted on return, and one note covers both.
  if (!unowned.empty()) {
    session.Note(MarkupBuildNote::Kind::kFreed, L"a second top-level control without a parent is deleted");
  }
  return first;
}

}  // namespace ui
