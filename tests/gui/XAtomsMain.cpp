// Interns the window-manager atoms on the display in $DISPLAY and exits: for
// scripts that start programs on a bare server started with -noreset, which
// then keeps the atoms after this client leaves.
namespace vimbo::test { void prepareBareXServer(); }

int main()
{
    vimbo::test::prepareBareXServer();
    return 0;
}
