#include "platform/PipeWireGraph.h"

#include "platform/ThreadReporting.h"

#include <dlfcn.h>
#include <pipewire/pipewire.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <type_traits>

namespace {

// PipeWire's library as PipeWire's JACK library loaded it: its functions, looked up once. The
// program is not linked to it (see the class comment); the rest of its interface is inline.
struct Library {
    decltype(&pw_init) init = nullptr;
    decltype(&pw_main_loop_new) mainLoopNew = nullptr;
    decltype(&pw_main_loop_get_loop) mainLoopGetLoop = nullptr;
    decltype(&pw_main_loop_destroy) mainLoopDestroy = nullptr;
    decltype(&pw_context_new) contextNew = nullptr;
    decltype(&pw_context_connect) contextConnect = nullptr;
    decltype(&pw_context_destroy) contextDestroy = nullptr;
    decltype(&pw_core_disconnect) coreDisconnect = nullptr;
    decltype(&pw_proxy_destroy) proxyDestroy = nullptr;

    // Null when PipeWire's library is not in the process, or lacks a function (reported once).
    static const Library* loaded()
    {
        void* handle = ::dlopen("libpipewire-0.3.so.0", RTLD_NOW | RTLD_NOLOAD);
        if (handle == nullptr)
            return nullptr;
        static const Library library = [handle] {
            // The first look-up says when a function is missing; the second fills the table.
            Library l;
            if (!PipeWireGraph::hasFunctions(handle) || !find(handle, l))
                l.init = nullptr;
            return l;
        }();
        // The JACK library keeps PipeWire's loaded: this reference is not the one that holds it.
        ::dlclose(handle);
        return library.init != nullptr ? &library : nullptr;
    }

    // Looks every function up in the library; false when one is missing.
    static bool find(void* handle, Library& l)
    {
        const auto one = [handle](auto& function, const char* name) {
            function = reinterpret_cast<std::remove_reference_t<decltype(function)>>(::dlsym(handle, name));
            return function != nullptr;
        };
        const bool all = one(l.init, "pw_init") && one(l.mainLoopNew, "pw_main_loop_new")
                         && one(l.mainLoopGetLoop, "pw_main_loop_get_loop")
                         && one(l.mainLoopDestroy, "pw_main_loop_destroy") && one(l.contextNew, "pw_context_new")
                         && one(l.contextConnect, "pw_context_connect") && one(l.contextDestroy, "pw_context_destroy")
                         && one(l.coreDisconnect, "pw_core_disconnect") && one(l.proxyDestroy, "pw_proxy_destroy");
        return all;
    }
};

std::string lookup(const spa_dict* props, const char* key)
{
    const char* value = props != nullptr ? spa_dict_lookup(props, key) : nullptr;
    return value != nullptr ? value : "";
}

// One reading of the graph: the nodes (bound for their properties, which name the link group)
// and the ports (whose global properties name their node and their names).
struct Reading {
    struct Node {
        uint32_t id = 0;
        pw_proxy* proxy = nullptr;
        spa_hook listener {};
        PipeWireGraph::NodeProperties properties;
    };
    struct Port {
        uint32_t node = 0;
        std::string path;
        std::string alias;
    };

    const Library* library = nullptr;
    pw_registry* registry = nullptr;
    pw_core* core = nullptr;
    std::vector<std::unique_ptr<Node>> nodes;
    std::vector<Port> ports;
    // The round of the core's sync under way: 1 for the globals, 2 for the bound nodes' info.
    int round = 0;
    int pending = 0;
    bool done = false;
    bool failed = false;
};

void nodeInfo(void* data, const pw_node_info* info)
{
    auto& node = *static_cast<Reading::Node*>(data);
    if (info == nullptr)
        return;
    const bool withProperties = (info->change_mask & PW_NODE_CHANGE_MASK_PROPS) != 0;
    const char* linkGroup = info->props != nullptr ? spa_dict_lookup(info->props, PW_KEY_NODE_LINK_GROUP) : nullptr;
    PipeWireGraph::takeNodeInfo(node.properties, withProperties, linkGroup);
}

// The events listened to; the others stay null (the versions of the headers may add some).
const pw_node_events kNodeEvents = [] {
    pw_node_events events {};
    events.version = PW_VERSION_NODE_EVENTS;
    events.info = nodeInfo;
    return events;
}();

void global(void* data, uint32_t id, uint32_t, const char* type, uint32_t, const spa_dict* props)
{
    auto& reading = *static_cast<Reading*>(data);
    if (std::strcmp(type, PW_TYPE_INTERFACE_Port) == 0) {
        const std::string node = lookup(props, PW_KEY_NODE_ID);
        if (!node.empty())
            reading.ports.push_back({uint32_t(std::strtoul(node.c_str(), nullptr, 10)),
                                     lookup(props, PW_KEY_OBJECT_PATH), lookup(props, PW_KEY_PORT_ALIAS)});
        return;
    }
    if (std::strcmp(type, PW_TYPE_INTERFACE_Node) != 0)
        return;
    auto node = std::make_unique<Reading::Node>();
    node->id = id;
    node->proxy = static_cast<pw_proxy*>(pw_registry_bind(reading.registry, id, type, PW_VERSION_NODE, 0));
    if (node->proxy == nullptr)
        return;
    pw_node_add_listener(reinterpret_cast<pw_node*>(node->proxy), &node->listener, &kNodeEvents, node.get());
    reading.nodes.push_back(std::move(node));
}

const pw_registry_events kRegistryEvents = [] {
    pw_registry_events events {};
    events.version = PW_VERSION_REGISTRY_EVENTS;
    events.global = global;
    return events;
}();

void coreDone(void* data, uint32_t id, int seq)
{
    auto& reading = *static_cast<Reading*>(data);
    if (id != PW_ID_CORE || seq != reading.pending)
        return;
    // After the globals, the nodes bound meanwhile have their info sent before a second sync's
    // answer.
    if (reading.round == 1) {
        reading.round = 2;
        reading.pending = pw_core_sync(reading.core, PW_ID_CORE, 0);
    } else {
        reading.done = true;
    }
}

void coreError(void* data, uint32_t id, int, int, const char*)
{
    if (id == PW_ID_CORE)
        static_cast<Reading*>(data)->failed = true;
}

const pw_core_events kCoreEvents = [] {
    pw_core_events events {};
    events.version = PW_VERSION_CORE_EVENTS;
    events.done = coreDone;
    events.error = coreError;
    return events;
}();

} // namespace

// A library that lacks a function is of another version than the program's headers: that is
// said, and the reading goes without it (the outputs are then joined without knowing the
// loopbacks, which the operator should know).
__attribute__((noinline)) bool PipeWireGraph::hasFunctions(void* library)
{
    Library l;
    if (Library::find(library, l))
        return true;
    reportThreadMissingFunction(kReadingStage, reinterpret_cast<std::uintptr_t>(__builtin_return_address(0)));
    return false;
}

void PipeWireGraph::takeNodeInfo(NodeProperties& node, bool withProperties, const char* linkGroup)
{
    // Mend of a fault: every info event was taken as the node's properties, and one that told
    // only of a change of the node's parameters (a loopback's nodes send one while they are set
    // up) cleared the link group that the first had told: the outputs were joined into the
    // loopback that the inputs hear.
    if (!withProperties)
        return;
    node.loopback = linkGroup != nullptr ? linkGroup : "";
    node.told = true;
}

PipeWireGraph::LoopbackReading PipeWireGraph::loopbackPorts(int timeoutMs)
{
    // Mend of a fault: a reading that did not finish (a slow daemon on a loaded machine) gave
    // the same empty list as a graph without loopbacks, and the outputs were joined to a
    // loopback the inputs hear. Only a graph that is not there answers "none" without a reading.
    LoopbackReading found;
    const Library* library = Library::loaded();
    if (library == nullptr)
        return found;
    found.answered = false;
    library->init(nullptr, nullptr);
    pw_main_loop* mainLoop = library->mainLoopNew(nullptr);
    if (mainLoop == nullptr)
        return found;
    pw_loop* loop = library->mainLoopGetLoop(mainLoop);
    pw_context* context = library->contextNew(loop, nullptr, 0);
    Reading reading;
    reading.library = library;
    reading.core = context != nullptr ? library->contextConnect(context, nullptr, 0) : nullptr;
    // No daemon to connect to: no graph of PipeWire's holds the ports.
    if (context != nullptr && reading.core == nullptr)
        found.answered = true;
    spa_hook coreListener {};
    spa_hook registryListener {};
    if (reading.core != nullptr) {
        pw_core_add_listener(reading.core, &coreListener, &kCoreEvents, &reading);
        reading.registry = pw_core_get_registry(reading.core, PW_VERSION_REGISTRY, 0);
    }
    if (reading.registry != nullptr) {
        pw_registry_add_listener(reading.registry, &registryListener, &kRegistryEvents, &reading);
        reading.round = 1;
        reading.pending = pw_core_sync(reading.core, PW_ID_CORE, 0);
        const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
        pw_loop_enter(loop);
        while (!reading.done && !reading.failed && std::chrono::steady_clock::now() < until)
            pw_loop_iterate(loop, 10);
        pw_loop_leave(loop);
    }
    // A guard against a reading on a loaded machine that answered without finding the loopback
    // the inputs hear: a node with ports whose info did not come reads as a node of no loopback.
    // Such a reading knows nothing of the loopbacks. (Nodes without ports are not waited for:
    // one the desktop does not let this client see may never send its info.)
    const bool everyNodeTold = std::all_of(reading.nodes.begin(), reading.nodes.end(), [&reading](const auto& node) {
        return node->properties.told || std::none_of(reading.ports.begin(), reading.ports.end(),
                                          [&node](const Reading::Port& port) { return port.node == node->id; });
    });
    if (reading.done && !reading.failed && everyNodeTold) {
        found.answered = true;
        found.graphRead = true;
        for (const Reading::Port& port : reading.ports)
            for (const std::string* name : {&port.path, &port.alias})
                if (!name->empty())
                    found.portNames.push_back(*name);
        for (const Reading::Port& port : reading.ports)
            for (const auto& node : reading.nodes)
                if (node->id == port.node && !node->properties.loopback.empty())
                    found.ports.push_back({port.path, port.alias, node->properties.loopback});
    }
    for (const auto& node : reading.nodes) {
        spa_hook_remove(&node->listener);
        library->proxyDestroy(node->proxy);
    }
    if (reading.registry != nullptr) {
        spa_hook_remove(&registryListener);
        library->proxyDestroy(reinterpret_cast<pw_proxy*>(reading.registry));
    }
    if (reading.core != nullptr) {
        spa_hook_remove(&coreListener);
        library->coreDisconnect(reading.core);
    }
    if (context != nullptr)
        library->contextDestroy(context);
    library->mainLoopDestroy(mainLoop);
    return found;
}
