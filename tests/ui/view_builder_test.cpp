// The product's widgets come from the view builder it installed with its
// editor; a product that installed none (an editor-less build) adds none.
#include <gtest/gtest.h>

#include <memory>

#include "kit/plugin/plugin.h"
#include "kit/ui/controls/field.h"
#include "kit/ui/view.h"
#include "tests/support/scoped_env.h"

namespace {

constexpr kit::ParamInfo kTable[] = {
    {0, "level", "Level", kit::Unit::Decibel, -24, 24, 0, {}, false, false, "", false, {}},
};
constexpr clapabi::PluginDescriptor kDescriptor{
    clapabi::kVersion, "test.builder", "Builder", "Velmo", "", "", "", "0.1", "", nullptr};

// A product that leaves buildView to the framework.
struct Product final : kit::Plugin {
  Product() : kit::Plugin(nullptr, &kDescriptor, kTable) {}
  void activate(double) override {}
  void process(const kit::ProcessContext&) override {}
  kit::Size defaultSize() const override { return {400, 300}; }
};

kit::Plugin* builtFor = nullptr;

void buildSection(kit::Plugin& plugin, kit::ui::View& view) {
  builtFor = &plugin;
  view.add<kit::ui::Field>(kit::ui::Rect{16, 16, 200, 100}, "Section", 1);
}

std::unique_ptr<kit::Editor> noEditor(kit::Plugin&, double) { return nullptr; }

TEST(ViewBuilder, IsInstalledWithTheEditorAndBuildsTheProductsWidgets) {
  test_support::NoPresetFolder noPresets;  // the store reads favourites at construction
  Product product;
  kit::ui::View view(400, 300);
  product.buildView(view);
  EXPECT_TRUE(view.widgets().empty()) << "no editor installed, nothing to build";

  product.setEditorFactory(&noEditor, &buildSection);
  product.buildView(view);
  ASSERT_EQ(view.widgets().size(), 1u);
  EXPECT_EQ(builtFor, &product);
  EXPECT_NE(dynamic_cast<kit::ui::Field*>(view.widgets()[0].get()), nullptr);
}

}  // namespace
