// The editor's steps of the guided tour.

void addEditorTourSteps()
{
}
