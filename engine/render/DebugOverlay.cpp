// The debug overlay's panels; Dear ImGui's OpenGL3 backend draws them.
#include "engine/render/DebugOverlay.h"

#include <backends/imgui_impl_opengl3.h>
#include <imgui.h>

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"
#include "engine/data/Snapshot.h"
#include "engine/platform/ImGuiPlatform.h"
#include "engine/platform/Window.h"

namespace eng {
namespace {
// Builds the ImGui panels of the debug overlay: frame figures with plots, an object inspector and
// the log. Create starts the ImGui context, the platform backend and the OpenGL3 backend, and the
// destructor stops them in reverse. Draw records the timings, then, while visible, opens an ImGui
// frame, runs the panel methods and renders the result, so those methods belong between NewFrame
// and Render. The inspector turns the selected object into JSON and shows its nested values
// through the recursive JsonTree. FrameLines and FilteredLog only prepare data and do not touch
// ImGui.
void JsonTree(const char* label, const Json& j) {
  if (j.is_object() || j.is_array()) {
    if (ImGui::TreeNode(label, "%s", label)) {
      int i = 0;
      for (auto it = j.begin(); it != j.end(); ++it, ++i) {
        char index[24];
        std::snprintf(index, sizeof index, "[%d]", i);
        // Array elements have no key, so their position stands in: the third one is labelled [2].
        std::string key = j.is_object() ? it.key() : std::string(index);
        // Short lists of numbers (vectors, colours) read best on one line.
        if (it->is_array() && it->size() <= 4 &&
            std::all_of(it->begin(), it->end(), [](const Json& e) { return e.is_number(); })) {
          // An empty array passes the test too and shows as [] rather than as a node with nothing
          // in it.
          ImGui::BulletText("%s: %s", key.c_str(), it->dump().c_str());
        } else {
          JsonTree(key.c_str(), *it);
        }
      }
      // TreePop belongs only to a TreeNode that returned true; a closed node pushed nothing.
      ImGui::TreePop();
    }
  } else {
    ImGui::BulletText("%s: %s", label, j.dump().c_str());
  }
}
}  // namespace

std::vector<std::string> FrameLines(const FrameTimes& times, const RenderStats& stats) {
  char buf[160];
  std::vector<std::string> lines;
  // snprintf returns the length it wanted, which can exceed the buffer, or a negative value on
  // error. The clamp limits it to the 159 characters that fit before the terminator, or to an
  // empty line.
  auto add = [&](int n) { lines.emplace_back(buf, static_cast<std::size_t>(std::clamp(n, 0, 159))); };
  // A frame time of 20 ms reads as 50 fps; zero reads as 0 fps instead of dividing by it.
  add(std::snprintf(buf, sizeof buf, "frame %.2f ms (%.0f fps)", times.frameMs,
                    times.frameMs > 0 ? 1000.0 / times.frameMs : 0.0));
  add(std::snprintf(buf, sizeof buf, "simulation %.2f ms", times.simulationMs));
  add(std::snprintf(buf, sizeof buf, "rendering %.2f ms", times.renderMs));
  add(std::snprintf(buf, sizeof buf, "draw calls %d, triangles %d", stats.drawCalls, stats.triangles));
  add(std::snprintf(buf, sizeof buf, "meshes %d drawn, %d culled, %d occluded", stats.meshesDrawn, stats.meshesCulled,
                    stats.meshesOccluded));
  add(std::snprintf(buf, sizeof buf, "static: %d objects in %d batches", stats.staticObjects, stats.staticBatches));
  add(std::snprintf(buf, sizeof buf, "particles %d, cameras %d", stats.particles, stats.cameras));
  return lines;
}

// The pointers refer to the log's own lines, so use them at once and do not keep them across
// further logging.
std::vector<const LogLine*> FilteredLog(const std::string& filter, std::size_t limit) {
  std::vector<const LogLine*> shown;
  const auto& lines = Log::Lines();
  // Newest first while collecting, so a long log costs only what is shown.
  for (auto it = lines.rbegin(); it != lines.rend() && shown.size() < limit; ++it) {
    // A plain substring match on the text, case-sensitive; level and frame number are not
    // searched.
    if (filter.empty() || it->text.find(filter) != std::string::npos) shown.push_back(&*it);
  }
  std::reverse(shown.begin(), shown.end());
  return shown;
}

std::unique_ptr<DebugOverlay> DebugOverlay::Create(GlWindow& window, std::string& error) {
  // The constructor is private, which rules out std::make_unique here.
  std::unique_ptr<DebugOverlay> o(new DebugOverlay());
  IMGUI_CHECKVERSION();
  ImGui::CreateContext();
  ImGuiIO& io = ImGui::GetIO();
  io.IniFilename = nullptr;  // no imgui.ini dropped into the working folder
  ImGui::StyleColorsDark();
  // Each failure below undoes only what has already started. m_started is still false then, so the
  // destructor of the discarded overlay does not shut anything down a second time.
  if (!imgui_platform::Init(window)) {
    ImGui::DestroyContext();
    error = "the ImGui SDL backend did not start";
    return nullptr;
  }
  if (!ImGui_ImplOpenGL3_Init("#version 330 core")) {
    imgui_platform::Shutdown();
    ImGui::DestroyContext();
    error = "the ImGui OpenGL3 backend did not start";
    return nullptr;
  }
  o->m_started = true;
  return o;
}

DebugOverlay::~DebugOverlay() {
  if (!m_started) return;
  ImGui_ImplOpenGL3_Shutdown();
  imgui_platform::Shutdown();
  ImGui::DestroyContext();
}

bool DebugOverlay::ProcessEvent(const WindowEvent& event) {
  // ImGui keeps track of keys and the mouse even while hidden, so it is not confused on show.
  return imgui_platform::ProcessEvent(event, m_visible);
}

void DebugOverlay::Draw(World& world, const FrameTimes& times, const RenderStats& stats) {
  // Recorded before the visibility test, so the plots already hold recent history when the overlay
  // is shown.
  m_simHistory[m_historyAt] = static_cast<float>(times.simulationMs);
  m_renderHistory[m_historyAt] = static_cast<float>(times.renderMs);
  // Wraps from 239 to 0. The index now names the oldest sample, which PlotLines takes as its
  // starting offset to draw from oldest to newest.
  m_historyAt = (m_historyAt + 1) % kHistory;
  if (!m_visible) return;
  ImGui_ImplOpenGL3_NewFrame();
  imgui_platform::NewFrame();
  ImGui::NewFrame();
  DrawStats(times, stats);
  DrawInspector(world);
  DrawLog();
  ImGui::Render();
  ImGui_ImplOpenGL3_RenderDrawData(ImGui::GetDrawData());
}

void DebugOverlay::DrawStats(const FrameTimes& times, const RenderStats& stats) {
  ImGui::SetNextWindowPos(ImVec2(10, 10), ImGuiCond_FirstUseEver);
  ImGui::SetNextWindowSize(ImVec2(330, 250), ImGuiCond_FirstUseEver);
  if (ImGui::Begin("Frame")) {
    const std::vector<std::string> lines = FrameLines(times, stats);
    ImGui::TextUnformatted(lines[0].c_str());
    ImGui::TextUnformatted(lines[1].c_str());
    // Plots take no negative "fill the line" width; the room left is asked for instead.
    const ImVec2 plot(std::max(50.0f, ImGui::GetContentRegionAvail().x), 40);
    // The scale is fixed at 0 to 33.3 ms, so bar heights compare between frames and between both
    // plots. The ## prefix gives the plot an id without a visible label.
    ImGui::PlotLines("##sim", m_simHistory, kHistory, m_historyAt, nullptr, 0, 33.3f, plot);
    ImGui::TextUnformatted(lines[2].c_str());
    ImGui::PlotLines("##render", m_renderHistory, kHistory, m_historyAt, nullptr, 0, 33.3f, plot);
    ImGui::Separator();
    for (std::size_t i = 3; i < lines.size(); ++i) ImGui::TextUnformatted(lines[i].c_str());
  }
  // ImGui wants End after every Begin, even when Begin returned false for a collapsed panel, so it
  // stays outside the if.
  ImGui::End();
}

void DebugOverlay::DrawInspector(World& world) {
  const ImVec2 screen = ImGui::GetIO().DisplaySize;
  // Leaves a margin of 10 at the right: on a 1280 wide screen the panel starts at 850 and, being
  // 420 wide, ends at 1270. The condition applies this only on first use, so a panel moved by hand
  // stays put.
  ImGui::SetNextWindowPos(ImVec2(std::max(10.0f, screen.x - 430), 130), ImGuiCond_FirstUseEver);
  ImGui::SetNextWindowSize(ImVec2(420, std::max(200.0f, screen.y - 380)), ImGuiCond_FirstUseEver);
  if (ImGui::Begin("Inspector")) {
    ImGui::Text("scene \"%s\", %zu objects", world.SceneName().c_str(), world.ObjectCount());
    ImGui::BeginChild("tree", ImVec2(0, 180), true);
    // A std::function, because the lambda has to call itself for the children.
    std::function<void(SceneObject&)> node = [&](SceneObject& o) {
      ImGuiTreeNodeFlags flags = ImGuiTreeNodeFlags_OpenOnArrow | ImGuiTreeNodeFlags_SpanAvailWidth;
      if (o.GetTransform().ChildCount() == 0) flags |= ImGuiTreeNodeFlags_Leaf;
      if (o.Id() == m_selected) flags |= ImGuiTreeNodeFlags_Selected;
      if (!o.ActiveInHierarchy()) ImGui::PushStyleColor(ImGuiCol_Text, ImVec4(0.55f, 0.55f, 0.55f, 1));
      // The object's address is the node's id, which keeps siblings of the same name apart.
      bool open = ImGui::TreeNodeEx(static_cast<void*>(&o), flags, "%s", o.Name().c_str());
      // Popped before the children are drawn, so each node picks its own colour; the test must
      // match the one at the push.
      if (!o.ActiveInHierarchy()) ImGui::PopStyleColor();
      // Refers to the last item submitted, so it has to come before any child node is drawn.
      if (ImGui::IsItemClicked()) m_selected = o.Id();
      if (open) {
        for (Transform* c : o.GetTransform().Children()) node(c->GetObject());
        ImGui::TreePop();
      }
    };
    for (SceneObject* r : world.Roots()) node(*r);
    ImGui::EndChild();
    // The selection is kept as an id and resolved anew each frame; when that yields no scene
    // object, the hint below is shown.
    auto* selected = dynamic_cast<SceneObject*>(Object::Resolve(m_selected));
    if (selected) {
      Json j = SnapshotObject(*selected);
      ImGui::Text("%s", selected->Path().c_str());
      ImGui::BeginChild("fields");
      for (auto it = j.begin(); it != j.end(); ++it) {
        if (it->is_object() || it->is_array()) {
          // Opens the group the first time only, so one folded by hand stays folded.
          ImGui::SetNextItemOpen(true, ImGuiCond_Once);
          JsonTree(it.key().c_str(), *it);
        } else {
          ImGui::BulletText("%s: %s", it.key().c_str(), it->dump().c_str());
        }
      }
      ImGui::EndChild();
    } else {
      ImGui::TextDisabled("select an object");
    }
  }
  ImGui::End();
}

void DebugOverlay::DrawLog() {
  const ImVec2 screen = ImGui::GetIO().DisplaySize;
  ImGui::SetNextWindowPos(ImVec2(350, std::max(270.0f, screen.y - 240)), ImGuiCond_FirstUseEver);
  // At 1280 wide this gives 490: from 350 to 840, just short of the inspector's 850.
  ImGui::SetNextWindowSize(ImVec2(std::max(300.0f, screen.x - 790), 220), ImGuiCond_FirstUseEver);
  if (ImGui::Begin("Log")) {
    // Keeps 150 free for the filter's label and the checkbox on the same line.
    ImGui::SetNextItemWidth(std::max(80.0f, ImGui::GetContentRegionAvail().x - 150));
    ImGui::InputText("filter", m_logFilter, sizeof m_logFilter);
    ImGui::SameLine();
    ImGui::Checkbox("follow", &m_logFollow);
    ImGui::BeginChild("lines");
    ImGui::PushTextWrapPos(0);  // long lines wrap at the panel's edge
    for (const LogLine* l : FilteredLog(m_logFilter)) {
      ImVec4 colour = l->level == LogLevel::Error     ? ImVec4(1, 0.4f, 0.4f, 1)
                      : l->level == LogLevel::Warning ? ImVec4(1, 0.85f, 0.3f, 1)
                                                      : ImVec4(0.9f, 0.9f, 0.9f, 1);
      ImGui::TextColored(colour, "[%ld] %s", l->frame, l->text.c_str());
    }
    ImGui::PopTextWrapPos();
    // Runs each frame after the last line and aligns it with the bottom, so scrolling back needs
    // "follow" switched off.
    if (m_logFollow) ImGui::SetScrollHereY(1.0f);
    ImGui::EndChild();
  }
  ImGui::End();
}

}  // namespace eng
