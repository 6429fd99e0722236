/*
 * Gives the engine tests a node whose hooks leave a trace. Each hook first appends its line to the
 * log and then runs the matching action, if the hook has one and a test has set it. The log
 * therefore shows the order in which hooks began, even when an action reshapes the tree or sets
 * off further hooks.
 */
#pragma once

#include "engine/node.h"

#include <functional>
#include <string>
#include <vector>

namespace quenlark::engine::test {

/// A node that writes "<hook>:<name>" lines to a shared log and runs optional actions in its hooks.
class ProbeNode : public Node {
public:
    ProbeNode(std::string name, std::vector<std::string>* log) : Node(std::move(name)), log_(log) {}

    std::function<void()> on_process;
    std::function<bool(const InputEvent&)> on_input;
    std::function<bool(const InputEvent&)> on_unhandled;
    std::function<void()> on_enter;

protected:
    void enter_tree() override {
        note("enter");
        if (on_enter) on_enter();
    }
    void ready() override { note("ready"); }
    void exit_tree() override { note("exit"); }
    void process(double) override {
        note("process");
        if (on_process) on_process();
    }
    bool input(const InputEvent& e) override {
        note("input");
        // Without an action the event counts as not handled and goes on to other nodes.
        return on_input ? on_input(e) : false;
    }
    bool unhandled_input(const InputEvent& e) override {
        note("unhandled");
        return on_unhandled ? on_unhandled(e) : false;
    }

private:
    void note(const char* hook) {
        // A null log makes the node silent.
        if (log_) log_->push_back(std::string(hook) + ":" + name());
    }
    // Not owned. It must outlive the node, which still writes its exit line while leaving the
    // tree.
    std::vector<std::string>* log_;
};

inline std::unique_ptr<ProbeNode> probe(const std::string& name, std::vector<std::string>* log) {
    return std::make_unique<ProbeNode>(name, log);
}

}  // namespace quenlark::engine::test
