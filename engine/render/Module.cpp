// The render module; its pieces arrive with their own files.
